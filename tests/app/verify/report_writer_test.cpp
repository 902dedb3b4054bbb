/*
 * Formats one filled LevelReport as text and as JSON and compares both lines in full, so that a
 * changed label, order or rounding shows. The counts all differ, which reveals two swapped fields.
 */
#include <gtest/gtest.h>

#include "app/verify/report_writer.h"

namespace legion::test {
namespace {

// scripts/levels-report reads the text line; scripts may read the JSON one. Both must agree.
TEST(ReportWriter, TextAndJsonSayTheSame) {
    app::LevelReport r;
    r.number = 12;
    r.asset = "river_ford";
    r.outcome = "timeout";
    // Just under 240.05, so one decimal place gives 240.0; both formats must round it the same
    // way.
    r.seconds = 240.04999;
    r.footmenLeft = 9;
    r.hostagesJoined = 2;
    r.perfectReleases = 1;
    r.archersFallen = 4;
    r.enemiesFallen = 7;
    EXPECT_EQ(app::ReportWriter::Line(r, app::ReportFormat::Text),
              "level 12 river_ford: timeout in 240.0 s, footmen left 9, hostages joined 2, perfect releases 1, "
              "archers fallen 4, enemies fallen 7");
    EXPECT_EQ(app::ReportWriter::Line(r, app::ReportFormat::Json),
              R"({"level":12,"asset":"river_ford","outcome":"timeout","seconds":240.0,"footmenLeft":9,)"
              R"("hostagesJoined":2,"perfectReleases":1,"archersFallen":4,"enemiesFallen":7})");
}

}  // namespace
}  // namespace legion::test
