/*
 * Drops a scene's Snap objects onto the ground and stores the result in the scene file. The scene
 * is held twice, as live objects from the engine and as the JSON document read from disk, and the
 * two are walked in step: the live object does the snapping, and its local position and rotation
 * are copied into the entry at the same index. Entries and objects are paired by order alone, so
 * lists of different length are not paired at all. The file is replaced only after the whole walk,
 * and only if something snapped.
 */
#include "app/snap_command.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "level_pieces/snap.h"
#include "platform/assets/asset_library.h"
#include "platform/engine/engine.h"
#include "platform/assets/json_document.h"
#include "platform/core/scene.h"
#include "platform/assets/scene_director.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/core/whole_file.h"

namespace legion::app {

namespace {

// 16 shifted left by 20 is 16,777,216 bytes, or 16 MiB.
constexpr std::size_t kMaxSceneBytes = 16u << 20;

Json Vector(const glm::vec3& v) { return Json::array({v.x, v.y, v.z}); }

bool CarriesSnap(const Json& entry) {
    const auto components = entry.find("components");
    if (components == entry.end() || !components->is_array()) return false;
    for (const Json& c : *components) {
        if (c.is_object() && c.value("type", "") == "Snap") return true;
    }
    return false;
}

// Walks the file's objects beside the loaded ones. A template copy's children come from the
// template, not from this file, so nothing below a copy is snapped.
int SnapEntries(Json& entries, const std::vector<SceneObject*>& loaded) {
    // A differing count means the indices no longer name the same objects, so this list and all
    // below it stay untouched and add nothing to the total.
    if (!entries.is_array() || entries.size() != loaded.size()) return 0;
    int snapped = 0;
    for (size_t i = 0; i < loaded.size(); ++i) {
        Json& entry = entries[i];
        if (!entry.is_object() || entry.contains("template")) continue;
        SceneObject& object = *loaded[i];
        if (CarriesSnap(entry)) {
            Snap* snap = object.GetComponent<Snap>();
            // An object whose SnapSurface returns false keeps its old entry and is not counted.
            if (snap && snap->SnapSurface()) {
                // Indexing adds a null value when the entry has no transform; the next line turns
                // that into an object that can take the two keys.
                Json& transform = entry["transform"];
                if (!transform.is_object()) transform = Json::object();
                transform["position"] = Vector(object.GetTransform().LocalPosition());
                transform["rotation"] = Vector(object.GetTransform().LocalEulerAngles());
                ++snapped;
            }
        }
        // Children follow their parent's snap: their local values are then measured from the
        // parent's new place, and moving the parent cannot carry them off again.
        if (auto children = entry.find("children"); children != entry.end()) {
            std::vector<SceneObject*> loadedChildren;
            for (Transform* child : object.GetTransform().Children()) loadedChildren.push_back(&child->GetSceneObject());
            snapped += SnapEntries(*children, loadedChildren);
        }
    }
    return snapped;
}

}  // namespace

int RunSnap(const Options& options) {
    Engine engine;
    engine.Director().Assets().SetRoot(options.assetDir);
    engine.Director().ApplyProjectLayers();
    // Loading checks the name first, so only a plain scene name ever reaches the path below.
    Scene* scene = engine.Director().LoadNow(options.snapScene);
    if (!scene) {
        std::fprintf(stderr, "legion: nothing snapped: scene \"%s\" did not load\n", options.snapScene.c_str());
        return 1;
    }
    const std::filesystem::path file = std::filesystem::path(options.assetDir) / "scenes" / (options.snapScene + ".scene.json");
    const WholeFile read = ReadWholeFile(file, kMaxSceneBytes);
    Json document;
    // Reading and parsing share one problem text, and parsing is tried only while it is empty. If
    // it is still empty in the failure branch below, the JSON was readable but lacked its objects
    // list.
    std::string problem = read.present ? read.problem : "the file is not there";
    if (problem.empty() && !ParseJsonDocument(read.text, document, problem)) problem = "not JSON: " + problem;
    if (!problem.empty() || !document.is_object() || !document.contains("objects")) {
        std::fprintf(stderr, "legion: cannot snap %s: %s\n", QuotedPath(file).c_str(),
                     problem.empty() ? "it has no \"objects\" list" : problem.c_str());
        return 1;
    }
    const std::vector<SceneObject*> roots = scene->RootObjects();
    // A mismatch among the roots ends the command with an error, whereas one deeper down only
    // skips that list of children.
    if (!document["objects"].is_array() || document["objects"].size() != roots.size()) {
        std::fprintf(stderr, "legion: cannot snap %s: its objects do not match the loaded scene\n", QuotedPath(file).c_str());
        return 1;
    }
    const int snapped = SnapEntries(document["objects"], roots);
    if (snapped > 0) {
        // The whole document is written out again with an indent of two spaces, hence not at all
        // when nothing snapped.
        if (const auto failed = ReplaceWholeFile(file, document.dump(2) + "\n")) {
            std::fprintf(stderr, "legion: cannot write %s: %s\n", QuotedPath(file).c_str(), failed->c_str());
            return 1;
        }
    }
    std::printf("legion: snapped %d object%s in %s\n", snapped, snapped == 1 ? "" : "s", QuotedPath(file).c_str());
    return 0;
}

}  // namespace legion::app
