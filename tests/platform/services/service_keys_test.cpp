// The deployment's keys pass through settings, both clients and their files; none of them may
// show a key whole, nor any value refused as a key.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/services/analytics_client.h"
#include "platform/services/attribution_client.h"
#include "platform/services/deployment_settings.h"
#include "platform/engine/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "support/log_capture.h"
#include "support/loopback_http_server.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace legion {
namespace {

namespace fs = std::filesystem;

// Made up; of the right forms, known to no service.
const std::string apiKey = "Q7W3E9R5T1Y8U2I6O4P0";
const std::string devKey = "aB3dE5gH7jK9mN1pQ3sT5v";
// Almost keys, which a careless message would repeat while refusing them.
const std::string longApiKey = "K2L4M6N8P0Q2R4S6T8V0X";
const std::string lowerApiKey = "k2l4m6n8p0q2r4s6t8v0";
const std::string symbolDevKey = "zY9xW8vU7tS6rQ5pO4n3m!";

// Logs everything it hears through the client's log operation, as the game does.
class Echo : public Component, public AttributionReceiver {
public:
    explicit Echo(AttributionClient& clientRef) : client(clientRef) {}

    void OnConversionDataReceived(const Data& data) override {
        for (const auto& [key, value] : data) client.LogEvent("conversion data received", key + "=" + value);
    }
    void OnConversionDataFailed(const std::string& error) override { client.LogEvent("conversion data failed", error); }
    void OnAppOpenAttributionReceived(const Data& /*data*/) override {}
    void OnAppOpenAttributionFailed(const std::string& /*error*/) override {}

private:
    AttributionClient& client;
};

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ServiceKeysTest, NoLogLineOrFileHoldsAKeyWhole) {
    test::TempFolder folder;
    const fs::path deployFile = folder.Path() / "deploy.json";
    std::ofstream(deployFile) << R"({"analyticsApiKey": ")" << longApiKey << R"(", "attributionDevKey": ")" << devKey
                              << R"("})";
    test::LoopbackHttpServer server({500, 200});
    LogCapture capture;
    {
        const DeploymentSettings refused =
            DeploymentSettings::Load(deployFile, [](const char* name) -> std::optional<std::string> {
                if (std::string(name) == DeploymentSettings::attributionDevKeyVariable) return symbolDevKey;
                return std::nullopt;
            });
        EXPECT_EQ(refused.AnalyticsApiKey(), "");
        EXPECT_EQ(refused.AttributionDevKey(), "");
        const DeploymentSettings settings =
            DeploymentSettings::Load(deployFile, [&server](const char* name) -> std::optional<std::string> {
                const std::string variable = name;
                if (variable == DeploymentSettings::analyticsApiKeyVariable) return apiKey;
                if (variable == DeploymentSettings::analyticsEndpointVariable) return server.Url();
                return std::nullopt;
            });
        ASSERT_EQ(settings.AnalyticsApiKey(), apiKey);
        ASSERT_EQ(settings.AttributionDevKey(), devKey);

        const AnalyticsSwitches verbose{true, true, AnalyticsLogLevel::Verbose, true};
        { const AnalyticsClient refusedClient(verbose, lowerApiKey, folder.Path()); }
        AnalyticsDelivery delivery;
        delivery.endpoint = settings.AnalyticsEndpoint();
        delivery.firstRetryDelay = std::chrono::milliseconds(5);
        AnalyticsClient analytics(verbose, settings.AnalyticsApiKey(), folder.Path(), delivery);
        analytics.Send("Level_Progression", {{"Level_Start", "1"}});
        ASSERT_TRUE(test::WaitUntil([&] { return analytics.DeliveredUpTo() == 1; }));

        Engine engine;
        engine.SetDataDir(folder.Path());
        engine.SetDeployment(settings);
        AttributionClient& attribution = engine.Attribution();
        Echo& echo = engine.CreateScene("Main").CreateObject("Analytics").AddComponent<Echo>(attribution);
        attribution.SetDebug(true);
        attribution.Init(symbolDevKey, "", echo);
        attribution.Init(engine.Deployment().AttributionDevKey(), "", echo);
        attribution.Start();
        engine.Tick(1.0f / 60.0f);
    }

    ASSERT_FALSE(capture.Lines().empty());
    bool redactedShown = false;
    for (const LogCapture::Line& line : capture.Lines()) {
        for (const std::string& key : {apiKey, devKey, longApiKey, lowerApiKey, symbolDevKey}) {
            EXPECT_EQ(line.text.find(key), std::string::npos) << line.text;
        }
        redactedShown = redactedShown || line.text.find(Redacted(apiKey)) != std::string::npos;
    }
    EXPECT_TRUE(redactedShown);
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        if (entry.path() == deployFile) continue;
        const std::string text = ReadText(entry.path());
        EXPECT_EQ(text.find(apiKey), std::string::npos) << entry.path();
        EXPECT_EQ(text.find(devKey), std::string::npos) << entry.path();
    }
    for (const test::ReceivedRequest& request : server.Requests()) {
        EXPECT_EQ(request.target.find(apiKey), std::string::npos);
        EXPECT_EQ(request.body.find(apiKey), std::string::npos);
    }
}

}  // namespace
}  // namespace legion
