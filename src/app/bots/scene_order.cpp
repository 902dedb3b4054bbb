/*
 * Builds a component's sort key by climbing from its object to the root and then to the scene,
 * noting the place at each level. The numbers are gathered innermost first and reversed at the
 * end, so that comparing two keys decides by scene first.
 */
#include "app/bots/scene_order.h"

#include <algorithm>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace legion::app {

namespace {

// An item that is not in the list gets the list's size, one past the last place.
template <class List, class Item>
uint32_t PlaceIn(const List& list, const Item& item) {
    const auto it = std::find(list.begin(), list.end(), item);
    return static_cast<uint32_t>(it - list.begin());
}

}  // namespace

std::vector<uint32_t> SceneOrderKey(const Engine& engine, const Component& component) {
    const SceneObject& object = component.GetSceneObject();
    std::vector<uint32_t> key;
    const auto& components = object.Components();
    const auto own = std::find_if(components.begin(), components.end(),
                                  [&component](const std::unique_ptr<Component>& c) { return c.get() == &component; });
    key.push_back(static_cast<uint32_t>(own - components.begin()));
    // Built from the object up, then turned round. Own components sort before children (0 against 1 + place).
    key.push_back(0);
    const SceneObject* o = &object;
    // Leaves o at the root object, which the root and scene lookups below rely on.
    for (const SceneObject* parent = o->Parent(); parent; o = parent, parent = o->Parent()) {
        key.push_back(1 + PlaceIn(parent->GetTransform().Children(), &o->GetTransform()));
    }
    key.push_back(PlaceIn(o->GetScene().RootObjects(), o));
    const Scene* scene = &o->GetScene();
    const auto& scenes = engine.Scenes();
    const auto where =
        std::find_if(scenes.begin(), scenes.end(), [scene](const std::unique_ptr<Scene>& s) { return s.get() == scene; });
    key.push_back(static_cast<uint32_t>(where - scenes.begin()));
    // Second component of a root's third child, first root, first scene: gathered as 1, 0, 3, 0, 0
    // and turned into 0, 0, 3, 0, 1.
    std::reverse(key.begin(), key.end());
    return key;
}

}  // namespace legion::app
