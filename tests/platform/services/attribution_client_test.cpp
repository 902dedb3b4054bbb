/*
 * Checks that attribution results reach a receiver as callbacks, on a later frame and not from
 * inside Start. Init supplies the key and the receiver, Start queues one result, and an engine
 * tick or DeliverCallbacks hands it over. A marker file in the data folder tells later runs that
 * the first launch has passed. The listener lives in a scene and writes to a journal owned by the
 * fixture, so results can be read even after it is destroyed.
 */
#include "platform/services/attribution_client.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace legion {
namespace {

namespace fs = std::filesystem;

// Made up; of the right form, known to no service.
const std::string devKey = "aB3dE5gH7jK9mN1pQ3sT5v";
constexpr float kFrame = 1.0f / 60.0f;

// One callback as received: a success fills data and leaves error empty, a failure does the
// reverse.
struct Heard {
    std::string callback;
    AttributionReceiver::Data data;
    std::string error;
};

// Writes what it hears into a journal that outlives it.
class Listener : public Component, public AttributionReceiver {
public:
    explicit Listener(std::vector<Heard>& heardRef) : heard(heardRef) {}

    void OnConversionDataReceived(const Data& data) override { heard.push_back({"conversion", data, ""}); }
    void OnConversionDataFailed(const std::string& error) override { heard.push_back({"conversion failed", {}, error}); }
    void OnAppOpenAttributionReceived(const Data& data) override { heard.push_back({"app open", data, ""}); }
    void OnAppOpenAttributionFailed(const std::string& error) override { heard.push_back({"app open failed", {}, error}); }

private:
    std::vector<Heard>& heard;
};

class AttributionClientTest : public ::testing::Test {
protected:
    // Runs after all members exist but before any test calls Init, so the marker file lands in the
    // temporary folder.
    AttributionClientTest() { engine.SetDataDir(folder.Path()); }

    void StartWith(const std::string& key) {
        engine.Attribution().Init(key, "", listener);
        engine.Attribution().Start();
    }

    test::TempFolder folder;
    // Member order matters here: the journal is declared before the engine, which owns the
    // listener, so it is made first and destroyed last.
    std::vector<Heard> heard;
    Engine engine;
    Listener& listener = engine.CreateScene("Main").CreateObject("Analytics").AddComponent<Listener>(heard);
};

TEST_F(AttributionClientTest, ConversionDataArrivesOnTheNextFrameOncePerStart) {
    StartWith(devKey);
    EXPECT_TRUE(heard.empty());
    engine.Tick(kFrame);
    ASSERT_EQ(heard.size(), 1U);
    EXPECT_EQ(heard[0].callback, "conversion");
    EXPECT_EQ(heard[0].data.at("install_status"), "Organic");
    EXPECT_EQ(heard[0].data.at("is_first_launch"), "true");

    // A second Start after a successful one queues nothing, so five more frames add no callback.
    engine.Attribution().Start();
    for (int i = 0; i < 5; ++i) engine.Tick(kFrame);
    EXPECT_EQ(heard.size(), 1U);
}

TEST_F(AttributionClientTest, FirstLaunchIsRememberedForLaterStarts) {
    StartWith(devKey);
    engine.Tick(kFrame);
    ASSERT_EQ(heard.size(), 1U);
    EXPECT_TRUE(fs::exists(folder.Path() / AttributionClient::markerFileName));

    AttributionClient restarted;  // as the next run of the game would make it
    restarted.SetDataDir(folder.Path());
    restarted.Init(devKey, "", listener);
    restarted.Start();
    // This client belongs to no engine, so no tick would deliver its result.
    restarted.DeliverCallbacks();
    ASSERT_EQ(heard.size(), 2U);
    EXPECT_EQ(heard[1].data.at("is_first_launch"), "false");
    EXPECT_EQ(heard[1].data.at("install_status"), "Organic");
    // The time comes from the marker written by the first start, not from the clock at restart.
    EXPECT_EQ(heard[1].data.at("install_time"), heard[0].data.at("install_time"));
}

TEST_F(AttributionClientTest, AMarkerWithoutATimeStillMeansNotTheFirstLaunch) {
    // The presence of the file decides the first launch; its text supplies only the install time,
    // which is left out when unreadable.
    std::ofstream(folder.Path() / AttributionClient::markerFileName) << "not a time, but present\n";
    StartWith(devKey);
    engine.Tick(kFrame);
    ASSERT_EQ(heard.size(), 1U);
    EXPECT_EQ(heard[0].data.at("is_first_launch"), "false");
    EXPECT_FALSE(heard[0].data.contains("install_time"));
}

struct BadKeyCase {
    const char* label;
    std::string key;
    std::size_t warnings;
};

// Adds parameters to the existing fixture, keeping its engine, folder and journal.
class AttributionKeyTest : public AttributionClientTest, public ::testing::WithParamInterface<BadKeyCase> {};

TEST_P(AttributionKeyTest, WithoutAValidKeyTheStartFailsThroughTheCallback) {
    LogCapture capture;
    StartWith(GetParam().key);
    EXPECT_TRUE(heard.empty());
    engine.Tick(kFrame);
    // A second frame shows that the failure is reported once, not on each tick.
    engine.Tick(kFrame);
    ASSERT_EQ(heard.size(), 1U);
    EXPECT_EQ(heard[0].callback, "conversion failed");
    EXPECT_EQ(heard[0].error, "no valid developer key; attribution is off");
    // Without a marker, a later start with a valid key can still count as the first launch.
    EXPECT_FALSE(fs::exists(folder.Path() / AttributionClient::markerFileName));
    EXPECT_EQ(capture.Count(LogLevel::Warning), GetParam().warnings);
    // An empty key would be found in every line, so the search applies to the other cases.
    if (GetParam().key.empty()) return;
    for (const LogCapture::Line& line : capture.Lines()) {
        EXPECT_EQ(line.text.find(GetParam().key), std::string::npos) << line.text;
    }
}

// The short key drops one of 22 characters; the symbol key keeps the length but ends in a plus
// sign.
INSTANTIATE_TEST_SUITE_P(Keys, AttributionKeyTest,
                         ::testing::Values(BadKeyCase{"empty", "", 0}, BadKeyCase{"too_short", devKey.substr(1), 1},
                                           BadKeyCase{"symbol", "aB3dE5gH7jK9mN1pQ3sT5+", 1}),
                         [](const ::testing::TestParamInfo<BadKeyCase>& test) { return test.param.label; });

TEST_F(AttributionClientTest, AReceiverDestroyedBeforeItsCallbackIsNotCalled) {
    StartWith(devKey);
    // The fixture's listener reference is dead after this, so the rest of the test touches only
    // the journal.
    engine.DestroyNow(listener);
    engine.Tick(kFrame);
    EXPECT_TRUE(heard.empty());
}

TEST_F(AttributionClientTest, AStartBeforeInitialisationReportsNothingAndDoesNotCount) {
    LogCapture capture;
    engine.Attribution().Start();
    // Gives a wrongly queued result the chance to arrive; the final count of one would then be
    // two.
    engine.Tick(kFrame);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1U);
    EXPECT_FALSE(engine.Attribution().Started());
    StartWith(devKey);
    engine.Tick(kFrame);
    EXPECT_EQ(heard.size(), 1U);
}

}  // namespace
}  // namespace legion
