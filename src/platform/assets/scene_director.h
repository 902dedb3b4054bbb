#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/asset_error.h"
#include "platform/core/engine_module.h"
#include "platform/core/event.h"

namespace legion {

class AssetLibrary;
class Engine;
class PhysicsLayers;
class Scene;

// Scenes load on top of what is loaded already; the main scene stays loaded and active.
enum class SceneLoadMode { Additive };

// Loads scenes by name from assets/scenes/<name>.scene.json and unloads them, each on a later frame.
// A load that completes has created the scene's objects and run their created hooks, then raises
// OnSceneLoaded, all before their first frame. An unload destroys every object in the scene, then
// raises OnSceneUnloaded. A scene that fails to load is reported and leaves nothing behind.
// The first scene loaded, the main scene, becomes the active scene; later loads leave it so.
class SceneDirector : public EngineModule {
public:
    SceneDirector(Engine& owner, PhysicsLayers& layers);
    ~SceneDirector() override;

    AssetLibrary& Assets() { return *assets; }
    // Gives the physics system the project's layer names and collision matrix. The first scene
    // load does it; code that builds from templates before any scene load calls it itself.
    void ApplyProjectLayers();

    // Asks for a load on the next frame; false, with the reason logged, for a name that is not a
    // plain scene name or a scene that is, or will by then be, loaded already.
    bool Load(const std::string& name);
    // Asks for an unload on the next frame; false, with the reason logged, when no such scene is or
    // will by then be loaded.
    bool Unload(const std::string& name);
    // Loads at once (start-up, tools, tests): the scene, or null with every problem logged and,
    // when given, added to errors.
    Scene* LoadNow(const std::string& name, AssetErrors* errors = nullptr);
    bool HasRequests() const { return !requests.empty(); }

    Scene& ActiveScene();
    Scene* Find(const std::string& name) const;
    Scene& PersistentScene();  // the scene of objects kept across loads

    Event<Scene&, SceneLoadMode> OnSceneLoaded;
    Event<Scene&> OnSceneUnloaded;

    void CompleteSceneRequests() override;

private:
    struct Request {
        bool load = true;
        std::string name;
    };

    bool WillBeLoaded(const std::string& name) const;
    void FinishUnload(const std::string& name);

    Engine& engine;
    PhysicsLayers& physicsLayers;  // where the project's layer table goes
    std::unique_ptr<AssetLibrary> assets;
    std::vector<Request> requests;
    std::vector<Request> completing;
    std::string unloading;  // the scene whose unload listeners are running
    bool projectChecked = false;
    bool mainLoaded = false;
};

}  // namespace legion
