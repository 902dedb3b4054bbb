/*
 * Formats one level's report as a single line, either a sentence or a JSON object, from the same
 * fields. A field added to one form has to be added to the other by hand.
 */
#include "app/verify/report_writer.h"

#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

namespace legion::app {

namespace {

std::string TextLine(const LevelReport& r) {
    // snprintf cuts the line at 511 characters, so a very long asset name costs the end of the
    // line, not memory.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer,
                  "level %d %s: %s in %.1f s, footmen left %d, hostages joined %d, perfect releases %d, "
                  "archers fallen %d, enemies fallen %d",
                  r.number, r.asset.c_str(), r.outcome.c_str(), r.seconds, r.footmenLeft, r.hostagesJoined, r.perfectReleases,
                  r.archersFallen, r.enemiesFallen);
    return buffer;
}

std::string JsonLine(const LevelReport& r) {
    // The ordered kind keeps the keys in the order they are set here; the plain json type would
    // sort them.
    nlohmann::ordered_json line;
    line["level"] = r.number;
    line["asset"] = r.asset;
    line["outcome"] = r.outcome;
    // Tenths, rounded by the same formatting as the text line, so both say the same.
    char tenths[32];
    std::snprintf(tenths, sizeof tenths, "%.1f", r.seconds);
    // Parsed back so that the JSON holds a number: 12.34 becomes "12.3" and then 12.3.
    line["seconds"] = std::strtod(tenths, nullptr);
    line["footmenLeft"] = r.footmenLeft;
    line["hostagesJoined"] = r.hostagesJoined;
    line["perfectReleases"] = r.perfectReleases;
    line["archersFallen"] = r.archersFallen;
    line["enemiesFallen"] = r.enemiesFallen;
    return line.dump();
}

}  // namespace

std::string ReportWriter::Line(const LevelReport& report, ReportFormat format) {
    return format == ReportFormat::Json ? JsonLine(report) : TextLine(report);
}

}  // namespace legion::app
