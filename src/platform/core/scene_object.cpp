/*
 * Keeps the ownership tree of objects in step with the tree of their transforms. An object's
 * owning pointer sits in its parent's ownedChildren or, for a root, in the scene's roots, while
 * Parent() is read from the transform links. Creating a child or changing a parent therefore
 * updates both, and the engine hears of moves and of changed activation, layer and components once
 * they are in place.
 */
#include "platform/core/scene_object.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/core/scene.h"

namespace legion {

SceneObject::SceneObject(Scene& owner, std::string objectName) : scene(&owner), name(std::move(objectName)), transform(*this) {}

void SceneObject::SetLayer(int value) {
    if (layer == value) return;
    layer = value;
    scene->GetEngine().OnObjectLayerChanged.Invoke(*this);
}

SceneObject::~SceneObject() {
    // Children first, then components, so that nothing outlives what it belongs to.
    ownedChildren.clear();
    components.clear();
}

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->Parent()) {
        if (!o->activeSelf) return false;
    }
    return true;
}

void SceneObject::SetActive(bool value) {
    if (activeSelf == value) return;
    // Read before the flag changes, so that the engine gets the earlier state: under an inactive
    // parent the object is inactive in the hierarchy both before and after.
    const bool wasActive = ActiveInHierarchy();
    activeSelf = value;
    scene->GetEngine().ObjectActivationChanged(*this, wasActive);
}

SceneObject* SceneObject::Parent() const {
    Transform* p = transform.Parent();
    return p ? &p->GetSceneObject() : nullptr;
}

SceneObject& SceneObject::CreateChild(std::string childName) {
    auto child = std::make_unique<SceneObject>(*scene, std::move(childName));
    SceneObject& ref = *child;
    ownedChildren.push_back(std::move(child));
    // The child keeps its default local placement, so it starts at the parent's origin, unturned.
    ref.transform.AttachTo(&transform, false);
    return ref;
}

std::unique_ptr<SceneObject> SceneObject::Detach() {
    auto take = [this](std::vector<std::unique_ptr<SceneObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
        std::unique_ptr<SceneObject> mine;
        if (it != list.end()) {
            mine = std::move(*it);
            list.erase(it);
        }
        return mine;
    };
    // Parent() must still name the old owner here, so SetParent calls this before it changes the
    // scene or the transform link.
    SceneObject* parent = Parent();
    return parent ? take(parent->ownedChildren) : take(scene->roots);
}

void SceneObject::SetSceneRecursive(Scene& newScene) {
    scene = &newScene;
    for (Transform* child : transform.Children()) child->GetSceneObject().SetSceneRecursive(newScene);
}

void SceneObject::ReserveChildren(size_t count) {
    ownedChildren.reserve(count);
    transform.ReserveChildren(count);
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorldPlacement) {
    if (newParent == Parent()) return;
    if (newParent && newParent->GetTransform().IsChildOf(transform)) return;  // no cycles
    const bool wasActive = ActiveInHierarchy();
    std::unique_ptr<SceneObject> self = Detach();
    if (newParent) {
        newParent->ownedChildren.push_back(std::move(self));
        // Each descendant holds its own scene pointer, so a move between scenes has to reach the
        // whole subtree.
        if (&newParent->GetScene() != scene) SetSceneRecursive(newParent->GetScene());
    } else {
        scene->roots.push_back(std::move(self));
    }
    transform.AttachTo(newParent ? &newParent->transform : nullptr, keepWorldPlacement);
    scene->GetEngine().ObjectParentChanged();
    if (wasActive != ActiveInHierarchy()) scene->GetEngine().ObjectActivationChanged(*this, wasActive);
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
    Component& ref = *component;
    Attach(std::move(component));
    return ref;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    component->owner = this;
    Component& ref = *component;
    components.push_back(std::move(component));
    // The owner is set and the component listed by now, so the newcomer is told too, before the
    // engine hears of it.
    ComponentsChanged();
    scene->GetEngine().ComponentAdded(ref);
}

void SceneObject::ComponentsChanged() {
    for (const auto& c : components) c->OnObjectComponentsChanged();
}

}  // namespace legion
