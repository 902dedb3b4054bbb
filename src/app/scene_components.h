#pragma once

#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/scene_object.h"

namespace legion::app {

// Every component of type T in every loaded scene, active or not: what a bot or a checker may
// look at. Scenes come in load order and objects in scene order, so the list is reproducible.
template <class T>
std::vector<T*> ComponentsInScenes(Engine& engine) {
    std::vector<T*> all;
    std::vector<T*> found;
    for (const std::unique_ptr<Scene>& scene : engine.Scenes()) {
        for (SceneObject* root : scene->RootObjects()) {
            found.clear();
            root->GetComponentsInChildren<T>(found, true);
            all.insert(all.end(), found.begin(), found.end());
        }
    }
    return all;
}

}  // namespace legion::app
