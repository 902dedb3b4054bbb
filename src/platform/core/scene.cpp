/*
 * Makes a scene's root objects and looks them up. Roots waiting for destruction stay in the owning
 * list, so RootCount still counts them, but both lookups pass over them.
 */
#include "platform/core/scene.h"

#include "platform/engine/engine.h"
#include "platform/core/scene_object.h"

namespace legion {

Scene::Scene(Engine& owner, std::string sceneName) : engine(owner), name(std::move(sceneName)) {}

// Defined here, where SceneObject is complete, because destroying the list of unique_ptr needs its
// destructor.
Scene::~Scene() = default;

SceneObject& Scene::CreateObject(std::string objectName) {
    roots.push_back(std::make_unique<SceneObject>(*this, std::move(objectName)));
    return *roots.back();
}

std::vector<SceneObject*> Scene::RootObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(roots.size());
    for (const auto& r : roots) {
        if (!r->IsDestroyRequested()) out.push_back(r.get());
    }
    return out;
}

SceneObject* Scene::FindRoot(const std::string& objectName) const {
    for (const auto& r : roots) {
        if (r->Name() == objectName && !r->IsDestroyRequested()) return r.get();
    }
    return nullptr;
}

}  // namespace legion
