/*
 * Writes small settings and outbox files into a temporary data folder and compares the hashes that
 * StateHash gives for them. Each comparison changes one thing, so a differing or equal hash can be
 * traced to it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/verify/state_hash.h"
#include "platform/services/analytics_outbox.h"
#include "platform/services/settings_store.h"
#include "support/temp_folder.h"

namespace legion::test {
namespace {

// An empty argument leaves that file out altogether. Each stream is a temporary that closes at the
// end of its statement, so the contents are on disk before the hash is taken.
uint64_t HashWith(const std::string& settings, const std::string& outbox) {
    TempFolder folder;
    if (!settings.empty()) std::ofstream(SettingsStore::DefaultFile(folder.Path())) << settings;
    if (!outbox.empty()) std::ofstream(folder.Path() / AnalyticsOutbox::fileName) << outbox;
    return app::StateHash::OfDataDir(folder.Path());
}

constexpr const char* startAt10 =
    R"({"name":"Level_Progression","params":{"Level_Start":"1"},"seq":1,"time":"2026-12-23T01:00:00.000Z"})"
    "\n";
constexpr const char* startAt11 =
    R"({"name":"Level_Progression","params":{"Level_Start":"1"},"seq":1,"time":"2026-12-23T01:00:01.250Z"})"
    "\n";
// Has the time of startAt10 and differs from it just in the parameter's name.
constexpr const char* failAt10 =
    R"({"name":"Level_Progression","params":{"Level_Fail":"1"},"seq":1,"time":"2026-12-23T01:00:00.000Z"})"
    "\n";

// The outbox's send times are the real world's: two identical runs differ only there.
TEST(StateHash, OutboxTimesDoNotCountButEverythingElseDoes) {
    EXPECT_EQ(HashWith("", startAt10), HashWith("", startAt11));
    EXPECT_NE(HashWith("", startAt10), HashWith("", failAt10));
    EXPECT_NE(HashWith("", startAt10), HashWith("", ""));
    EXPECT_NE(HashWith(R"({"version":1,"values":{"Level":2}})", ""), HashWith(R"({"version":1,"values":{"Level":3}})", ""));
}

}  // namespace
}  // namespace legion::test
