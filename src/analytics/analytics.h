#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/services/attribution_receiver.h"
#include "platform/core/component.h"
#include "platform/reflect/registry_access.h"

namespace legion {

class AnalyticsClient;

// Reports the start, completion and failure of each level to the analytics service, and starts
// the install-attribution client, whose answers it only logs.
class Analytics : public Component, public AttributionReceiver {
public:
    static Analytics* instance;

    Analytics();
    ~Analytics() override;

    void LevelStart(int32_t lvl);
    void LevelComplete(int32_t lvl);
    void LevelFail(int32_t lvl);
    void LevelDifficulty(const std::string& lvlEndState, int32_t enemyCount);
    void LevelDiffByEnemyCount(int32_t enemyCount, int32_t savedBalls);

    void OnConversionDataReceived(const Data& data) override;
    void OnConversionDataFailed(const std::string& error) override;
    void OnAppOpenAttributionReceived(const Data& data) override;
    void OnAppOpenAttributionFailed(const std::string& error) override;

    // Null until the first frame, or when the client could not be built.
    const AnalyticsClient* Client() const { return client.get(); }

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    LEGION_REGISTRY_ACCESS(Analytics);
    void Send(const std::string& name, const std::string& parameter, const std::string& value);

    std::unique_ptr<AnalyticsClient> client;
};

}  // namespace legion
