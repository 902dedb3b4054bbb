// What a careless deployer or an attacker can put into the data folder: a FIFO (or any file that is
// not a regular one) where a stored file belongs, and a symbolic link where a temporary file will
// be written. Neither may block the game, and no write may follow a link out of the folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/services/analytics_client.h"
#include "platform/services/attribution_client.h"
#include "platform/services/attribution_receiver.h"
#include "platform/engine/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/services/settings_store.h"
#include "platform/core/whole_file.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace legion {
namespace {

namespace fs = std::filesystem;

const std::string apiKey = "Q7W3E9R5T1Y8U2I6O4P0";
const std::string devKey = "aB3dE5gH7jK9mN1pQ3sT5v";

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool AnyLineHolds(const LogCapture& capture, const std::string& part) {
    for (const LogCapture::Line& line : capture.Lines()) {
        if (line.text.find(part) != std::string::npos) return true;
    }
    return false;
}

class Listener : public Component, public AttributionReceiver {
public:
    void OnConversionDataReceived(const Data& data) override { firstLaunch = data.at("is_first_launch"); }
    void OnConversionDataFailed(const std::string&) override {}
    void OnAppOpenAttributionReceived(const Data&) override {}
    void OnAppOpenAttributionFailed(const std::string&) override {}
    std::string firstLaunch;
};

// Starts attribution in `folder` as the game does and returns what it said of the first launch.
std::string StartAttribution(const fs::path& folder) {
    Engine engine;
    engine.SetDataDir(folder);
    Listener& listener = engine.CreateScene("Main").CreateObject("Analytics").AddComponent<Listener>();
    engine.Attribution().Init(devKey, "", listener);
    engine.Attribution().Start();
    engine.Tick(1.0f / 60.0f);
    return listener.firstLaunch;
}

struct FifoCase {
    const char* label;
    const char* file;
    // Uses the service over the folder; returns whether play went on as it should.
    std::function<bool(const fs::path& folder)> use;
};

void PrintTo(const FifoCase& c, std::ostream* out) { *out << c.label; }

class FifoInPlaceTest : public ::testing::TestWithParam<FifoCase> {
protected:
    test::TempFolder folder;
};

TEST_P(FifoInPlaceTest, IsRefusedAsNotARegularFileAndPlayGoesOn) {
    const FifoCase& c = GetParam();
    const fs::path fifo = folder.Path() / c.file;
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    LogCapture capture;
    EXPECT_TRUE(c.use(folder.Path()));  // a hang here is the fault: the suite's timeout ends it
    EXPECT_TRUE(AnyLineHolds(capture, QuotedPath(fifo))) << "no line names the file";
    EXPECT_TRUE(AnyLineHolds(capture, "not a regular file"));
}

INSTANTIATE_TEST_SUITE_P(
    StoredFiles, FifoInPlaceTest,
    ::testing::Values(FifoCase{"settings", "settings.json",
                               [](const fs::path& folder) {
                                   {
                                       SettingsStore store(folder / "settings.json");
                                       if (store.HasKey("Level")) return false;
                                       store.SetInt("Level", 4);
                                   }
                                   return SettingsStore(folder / "settings.json").GetInt("Level") == 4;
                               }},
                      FifoCase{"outbox", AnalyticsOutbox::fileName,
                               [](const fs::path& folder) {
                                   AnalyticsClient client({}, apiKey, folder);
                                   client.Send("Level_Progression", {{"Level_Start", "1"}});
                                   return !client.IsOn();  // analytics is off for the run; the FIFO is left alone
                               }},
                      FifoCase{"attribution_marker", AttributionClient::markerFileName,
                               [](const fs::path& folder) { return StartAttribution(folder) == "false"; }}),
    [](const ::testing::TestParamInfo<FifoCase>& param) { return std::string(param.param.label); });

struct LinkCase {
    const char* label;
    const char* file;  // the stored file, written through file + ".tmp"
    std::function<void(const fs::path& folder)> write;
    const char* stored;  // what the stored file must hold afterwards (a part of it)
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.label; }

class LinkedTemporaryTest : public ::testing::TestWithParam<LinkCase> {
protected:
    test::TempFolder folder;
    test::TempFolder elsewhere;
};

TEST_P(LinkedTemporaryTest, IsReplacedNeverFollowed) {
    const LinkCase& c = GetParam();
    const fs::path victim = elsewhere.Path() / "precious";
    std::ofstream(victim) << "precious";
    const fs::path temporary = folder.Path() / (std::string(c.file) + ".tmp");
    fs::create_symlink(victim, temporary);
    LogCapture capture;
    c.write(folder.Path());
    EXPECT_EQ(ReadText(victim), "precious");
    EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
    const fs::path stored = folder.Path() / c.file;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(stored)));
    EXPECT_NE(ReadText(stored).find(c.stored), std::string::npos) << ReadText(stored);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0U);
}

INSTANTIATE_TEST_SUITE_P(
    TemporaryFiles, LinkedTemporaryTest,
    ::testing::Values(LinkCase{"settings", "settings.json",
                               [](const fs::path& folder) { SettingsStore(folder / "settings.json").SetInt("Level", 3); },
                               "\"Level\": 3"},
                      LinkCase{"outbox_rewrite", AnalyticsOutbox::fileName,
                               [](const fs::path& folder) {
                                   // A damaged line makes the opening rewrite the outbox.
                                   std::ofstream(folder / AnalyticsOutbox::fileName)
                                       << "garbage\n"
                                       << R"({"seq":7,"name":"a","params":{},"time":"t"})"
                                          "\n";
                                   const AnalyticsOutbox outbox(folder);
                               },
                               R"("seq":7)"},
                      LinkCase{"delivery_mark", AnalyticsOutbox::deliveredFileName,
                               [](const fs::path& folder) { AnalyticsOutbox(folder).MarkDelivered(12); }, "12"},
                      LinkCase{"attribution_marker", AttributionClient::markerFileName,
                               [](const fs::path& folder) { StartAttribution(folder); }, "Z"},
                      LinkCase{"any_replaced_file", "anything",
                               [](const fs::path& folder) { ReplaceWholeFile(folder / "anything", "new\n"); }, "new"}),
    [](const ::testing::TestParamInfo<LinkCase>& param) { return std::string(param.param.label); });

// A link to a folder, or a folder itself, in the temporary's place is no way out either.
TEST(LinkedTemporary, AFolderInItsPlaceIsAProblemNotAWriteElsewhere) {
    test::TempFolder folder;
    fs::create_directory(folder.Path() / "anything.tmp");
    const std::optional<std::string> problem = ReplaceWholeFile(folder.Path() / "anything", "new\n");
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find("anything.tmp"), std::string::npos) << *problem;
    EXPECT_FALSE(fs::exists(folder.Path() / "anything"));
}

// The outbox itself as a link out of the folder: refused, and nothing is appended through it.
TEST(LinkedOutbox, IsRefusedAndNothingIsWrittenThroughIt) {
    test::TempFolder folder;
    test::TempFolder elsewhere;
    const fs::path victim = elsewhere.Path() / "precious";
    std::ofstream(victim) << "precious\n";
    fs::create_symlink(victim, folder.Path() / AnalyticsOutbox::fileName);
    LogCapture capture;
    {
        AnalyticsClient client({}, apiKey, folder.Path());
        client.Send("Level_Progression", {{"Level_Start", "1"}});
        EXPECT_FALSE(client.IsOn());
    }
    EXPECT_EQ(ReadText(victim), "precious\n");
    EXPECT_TRUE(AnyLineHolds(capture, "is a symbolic link"));
}

}  // namespace
}  // namespace legion
