#include "app/headless_driver.h"

#include <cstdio>

#include "platform/deployment_settings.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/settings_store.h"

namespace legion::app {

namespace {
constexpr float kFrame = 1.0f / 60.0f;
}

int RunHeadless(const Options& options) {
    Random::Shared().Seed(options.seed);
    const std::filesystem::path dataDir = options.dataDir.empty() ? SettingsStore::DefaultDataDir() : std::filesystem::path(options.dataDir);
    // Opening the store reports and sets aside a damaged file before play begins.
    SettingsStore settings(SettingsStore::DefaultFile(dataDir));
    Engine engine;
    if (!options.dataDir.empty()) engine.SetDataDir(options.dataDir);
    engine.SetDeployment(DeploymentSettings::Load(options.deployConfig));
    const int frames = options.frames < 0 ? 600 : options.frames;
    for (int i = 0; i < frames; ++i) engine.Tick(kFrame);
    std::printf("legion: headless run of %d frames finished\n", frames);
    return 0;
}

}  // namespace legion::app
