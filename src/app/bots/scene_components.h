#pragma once

#include <memory>
#include <vector>

#include "app/bots/component_type_filter.h"
#include "platform/engine/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace legion::app {

namespace detail {

// SceneObject::GetComponentsInChildren with inactive objects, in its order, with the cheaper test.
template <class T>
void CollectInTree(const SceneObject& object, ComponentTypeFilter<T>& filter, std::vector<T*>& out) {
    for (const std::unique_ptr<Component>& c : object.Components()) {
        if (c->IsDestroyed()) continue;
        if (T* t = filter.Cast(*c)) out.push_back(t);
    }
    for (const Transform* child : object.GetTransform().Children()) CollectInTree(child->GetSceneObject(), filter, out);
}

}  // namespace detail

// Every component of type T in every loaded scene, active or not: what a bot or a checker may
// look at. Scenes come in load order and objects in scene order, so the list is reproducible.
template <class T>
std::vector<T*> ComponentsInScenes(Engine& engine) {
    std::vector<T*> all;
    ComponentTypeFilter<T> filter;
    for (const std::unique_ptr<Scene>& scene : engine.Scenes()) {
        for (SceneObject* root : scene->RootObjects()) detail::CollectInTree(*root, filter, all);
    }
    return all;
}

}  // namespace legion::app
