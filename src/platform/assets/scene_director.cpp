/*
 * Queues scene loads and unloads by name and carries them out when CompleteSceneRequests runs, in
 * the order they were asked for. Load and Unload only check a request against the state the queue
 * will lead to. LoadNow does the real loading, from reading the file to raising OnSceneLoaded, and
 * can also be called directly. FinishUnload is its counterpart for unloading.
 */
#include "platform/assets/scene_director.h"

#include "platform/assets/asset_library.h"
#include "platform/assets/asset_parser.h"
#include "platform/assets/asset_path.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics_layers.h"
#include "platform/assets/project_settings.h"
#include "platform/core/scene.h"
#include "platform/assets/scene_builder.h"
#include "platform/core/scene_object.h"
#include "platform/assets/scene_plan.h"

namespace legion {

SceneDirector::SceneDirector(Engine& owner, PhysicsLayers& layers)
    : engine(owner), physicsLayers(layers), assets(std::make_unique<AssetLibrary>()) {}

// Defined here because destroying the unique_ptr needs the complete AssetLibrary, which the header
// only declares.
SceneDirector::~SceneDirector() = default;

bool SceneDirector::WillBeLoaded(const std::string& name) const {
    // A scene whose unload listeners are running is as good as gone: they may load it anew.
    bool loaded = engine.FindScene(name) != nullptr && name != unloading;
    // The last request for the name decides. With a loaded scene, a queued unload makes this
    // false, so a Load after it is accepted; that makes it true again, and a second Load is
    // refused.
    for (const Request& r : requests) {
        if (r.name == name) loaded = r.load;
    }
    return loaded;
}

bool SceneDirector::Load(const std::string& name) {
    if (const std::string problem = SceneNameProblem(name); !problem.empty()) {
        Log::Error("scene not loaded: " + problem);
        return false;
    }
    if (WillBeLoaded(name)) {
        Log::Error("scene " + Quote(name) + " not loaded again: it is loaded already");
        return false;
    }
    requests.push_back({true, name});
    return true;
}

bool SceneDirector::Unload(const std::string& name) {
    if (const std::string problem = SceneNameProblem(name); !problem.empty()) {
        Log::Error("scene not unloaded: " + problem);
        return false;
    }
    if (!WillBeLoaded(name)) {
        Log::Error("scene " + Quote(name) + " not unloaded: it is not loaded");
        return false;
    }
    requests.push_back({false, name});
    return true;
}

void SceneDirector::CompleteSceneRequests() {
    if (requests.empty()) return;
    // Requests made by the hooks and listeners below wait for the next frame.
    completing.swap(requests);
    // The names are passed on by reference into completing. That holds because new requests go to
    // the other list and cannot move these elements.
    for (const Request& r : completing) {
        if (r.load) {
            LoadNow(r.name);
        } else {
            FinishUnload(r.name);
        }
    }
    // Leaves an empty list for the next swap to hand to requests.
    completing.clear();
}

Scene* SceneDirector::LoadNow(const std::string& name, AssetErrors* errors) {
    AssetErrors found;
    if (const std::string problem = SceneNameProblem(name); !problem.empty()) {
        found.push_back({"", "", problem});
    } else if (engine.FindScene(name)) {
        found.push_back({"", "", "scene " + Quote(name) + " is loaded already"});
    }
    // Runs even when the name was refused above, so a failed first load still applies the layers.
    if (!projectChecked) {
        // The settings' own problems are reported once, with the first scene that uses them.
        projectChecked = true;
        for (const AssetError& e : assets->ProjectErrors()) Log::Error(e.ToString());
        ApplyProjectLayers();
    }
    std::shared_ptr<const FilePlan> file;
    // Any earlier problem skips the reading, leaves file null and so leads to the failure branch
    // below.
    if (found.empty()) {
        const std::string path = SceneFilePath(name);
        std::string text;
        if (assets->ReadText(path, text, found)) file = ParseSceneText(*assets, path, text, found);
    }
    if (!file) {
        for (const AssetError& e : found) Log::Error(e.ToString());
        Log::Error("scene " + Quote(name) + " was not loaded");
        if (errors) errors->insert(errors->end(), found.begin(), found.end());
        return nullptr;
    }
    // The scene is created only once its file has been parsed, so a failed load has nothing to
    // undo.
    Scene& scene = engine.CreateScene(name);
    if (!mainLoaded) {
        mainLoaded = true;
        // Done before the build, so the scene is already active when its objects' hooks run.
        engine.SetActiveScene(scene);
    }
    engine.BeginBatch();
    SceneBuilder::BuildScene(*file, scene);
    engine.EndBatch();
    // Comes after EndBatch, so listeners find the objects with their created hooks run.
    OnSceneLoaded.Invoke(scene, SceneLoadMode::Additive);
    return &scene;
}

// The scene may have been destroyed since the request, hence the lookup. Listeners run after the
// roots are destroyed but before the scene is, so the reference they get is still valid. Only
// while they run does unloading hold the name, which lets them ask for the same scene again.
void SceneDirector::FinishUnload(const std::string& name) {
    Scene* scene = engine.FindScene(name);
    if (!scene) {
        Log::Warning("scene " + Quote(name) + " was gone before its unload completed");
        return;
    }
    for (SceneObject* root : scene->RootObjects()) engine.DestroyNow(*root);
    unloading = name;
    OnSceneUnloaded.Invoke(*scene);
    // Whatever the listeners put into the scene goes with it.
    engine.DestroyScene(*scene);
    unloading.clear();
}

void SceneDirector::ApplyProjectLayers() {
    const ProjectSettings& project = assets->Project();
    for (int a = 0; a < ProjectSettings::kLayerCount; ++a) {
        physicsLayers.SetLayerName(a, project.LayerName(a));
        // Starting b at a visits each unordered pair once, a layer with itself included: 528 calls
        // for 32 layers. One lookup per pair is enough because the settings keep their table
        // symmetric.
        for (int b = a; b < ProjectSettings::kLayerCount; ++b) physicsLayers.SetCollision(a, b, project.LayersCollide(a, b));
    }
}

Scene& SceneDirector::ActiveScene() { return engine.ActiveScene(); }

Scene* SceneDirector::Find(const std::string& name) const { return engine.FindScene(name); }

Scene& SceneDirector::PersistentScene() { return engine.PersistentScene(); }

}  // namespace legion
