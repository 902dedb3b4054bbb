/*
 * Carries traffic in two directions. Level events go out through Send to an AnalyticsClient, while
 * the attribution client's answers come in through the receiver overrides and are logged back to
 * that same attribution client as events. OnFirstFrame sets up both clients from the engine's
 * deployment settings. The shared instance pointer is null before creation and after destruction,
 * so callers must check it.
 */
#include "analytics/analytics.h"

#include "platform/services/analytics_client.h"
#include "platform/services/attribution_client.h"
#include "platform/services/deployment_settings.h"
#include "platform/engine/engine.h"
#include "platform/reflect/registration.h"

namespace legion {

namespace {

// Joins the pairs in the container's own order: a=1 and b=2 give "a 1, b 2", and no pairs give an
// empty string.
std::string Describe(const AttributionReceiver::Data& data) {
    std::string text;
    for (const auto& [key, value] : data) {
        if (!text.empty()) text += ", ";
        text += key + " " + value;
    }
    return text;
}

}  // namespace

Analytics* Analytics::instance = nullptr;

LEGION_REGISTER_COMPONENT(Analytics) {}

// Both are defined here because the header only forward-declares AnalyticsClient, and the
// unique_ptr needs the complete type to delete it.
Analytics::Analytics() = default;
Analytics::~Analytics() = default;

void Analytics::OnCreated() { instance = this; }

void Analytics::OnDestroyed() {
    // A later Analytics may have taken over the pointer; the older one must not clear it when it
    // goes.
    if (instance == this) instance = nullptr;
    client.reset();
}

void Analytics::OnFirstFrame() {
    Engine& engine = GetEngine();
    const DeploymentSettings& deployment = engine.Deployment();
    AttributionClient& attribution = engine.Attribution();
    attribution.SetDebug(true);
    attribution.Init(deployment.AttributionDevKey(), "", *this);
    attribution.Start();

    AnalyticsSwitches switches;
    switches.crashReporting = true;
    switches.logging = true;
    switches.logLevel = AnalyticsLogLevel::Verbose;
    switches.messaging = true;
    AnalyticsDelivery delivery;
    delivery.endpoint = deployment.AnalyticsEndpoint();
    client = std::make_unique<AnalyticsClient>(switches, deployment.AnalyticsApiKey(), engine.DataDir(), delivery);
}

// An event sent before the first frame or after destruction is dropped, not queued, because client
// is null then.
void Analytics::Send(const std::string& name, const std::string& parameter, const std::string& value) {
    if (!client) return;
    client->Send(name, {{parameter, value}});
}

void Analytics::LevelStart(int32_t lvl) { Send("Level_Progression", "Level_Start", std::to_string(lvl)); }
void Analytics::LevelComplete(int32_t lvl) { Send("Level_Progression", "Level_Complete", std::to_string(lvl)); }
void Analytics::LevelFail(int32_t lvl) { Send("Level_Progression", "Level_Fail", std::to_string(lvl)); }

void Analytics::LevelDifficulty(const std::string& lvlEndState, int32_t enemyCount) {
    Send("Level_Difficulty", lvlEndState, std::to_string(enemyCount));
}

// The enemy count becomes part of the parameter's name and the saved balls its value: 12 and 3
// send "MaxBalls_12" with "3".
void Analytics::LevelDiffByEnemyCount(int32_t enemyCount, int32_t savedBalls) {
    Send("Level_Difficulty", "MaxBalls_" + std::to_string(enemyCount), std::to_string(savedBalls));
}

void Analytics::OnConversionDataReceived(const Data& data) {
    GetEngine().Attribution().LogEvent("onConversionDataSuccess", Describe(data));
}

void Analytics::OnConversionDataFailed(const std::string& error) {
    GetEngine().Attribution().LogEvent("onConversionDataFail", error);
}

void Analytics::OnAppOpenAttributionReceived(const Data& data) {
    GetEngine().Attribution().LogEvent("onAppOpenAttribution", Describe(data));
}

void Analytics::OnAppOpenAttributionFailed(const std::string& error) {
    GetEngine().Attribution().LogEvent("onAppOpenAttributionFailure", error);
}

}  // namespace legion
