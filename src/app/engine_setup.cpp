/*
 * Prepares an engine from the parsed options and settles which scene starts. ConfigureEngine sets
 * the asset root first, then layers, workers, seeds and stored settings, and asks for the scene
 * last. StartSceneLoaded looks up the same StartScene name afterwards.
 */
#include "app/engine_setup.h"

#include <filesystem>

#include "platform/assets/asset_library.h"
#include "platform/services/deployment_settings.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/render/particle_simulation.h"
#include "platform/core/random.h"
#include "platform/assets/scene_director.h"
#include "platform/services/settings_store.h"

namespace legion::app {

void ConfigureEngine(Engine& engine, const Options& options) {
    engine.Director().Assets().SetRoot(options.assetDir);
    engine.Director().Assets().SetPixelsOnDemand(options.headless);  // nothing draws them
    engine.Director().ApplyProjectLayers();
    // Negative means the default count; 0 is a real request and is passed on.
    engine.Workers().SetWorkers(options.workers < 0 ? WorkerPool::DefaultWorkers() : options.workers);
    Random::Shared().Seed(options.seed);
    // The cast keeps the low 32 bits, so seeds equal in those share a particle base.
    engine.Particles().SetSeedBase(static_cast<uint32_t>(options.seed));
    // The data folder must be set before Settings() below, or the settings would be read without
    // it.
    if (!options.dataDir.empty()) engine.SetDataDir(options.dataDir);
    engine.Settings();  // a damaged settings file is reported and set aside before play begins
    engine.SetDeployment(DeploymentSettings::Load(options.deployConfig));
    engine.Director().Load(StartScene(options));
}

std::string StartScene(const Options& options) {
    if (!options.scene.empty()) return options.scene;
    // The plain-name fallback applies when the asset folder holds no Main scene file; an explicit
    // scene is taken unchecked.
    const bool hasMain = std::filesystem::exists(std::filesystem::path(options.assetDir) / "scenes" / "Main.scene.json");
    return hasMain ? "Main" : "showcase";
}

bool StartSceneLoaded(Engine& engine, const Options& options) {
    const std::string name = StartScene(options);
    if (engine.Director().Find(name) != nullptr) return true;
    Log::Error("nothing to play: the start scene \"" + name + "\" did not load from the asset folder \"" + options.assetDir +
               "\"");
    return false;
}

}  // namespace legion::app
