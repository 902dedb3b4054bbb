#include "platform/render/visibility_system.h"

#include "platform/render/camera_rig.h"
#include "platform/render/frustum.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"
#include "platform/core/scene_object.h"

namespace legion {

VisibilitySystem::VisibilitySystem(RenderWorld& renderWorld, const CameraRig& cameraRig)
    : render(renderWorld), rig(cameraRig) {}

void VisibilitySystem::RendererLeft(Renderer& renderer) {
    if (!renderer.visible) return;
    renderer.visible = false;
    changes.push_back({Ref<SceneObject>(&renderer.GetSceneObject()), false});
}

void VisibilitySystem::UpdateVisibility() {
    const Frustum frustum(rig.Main().ViewProjection());
    size_t count = 0;
    for (RenderWorld::Listed& listed : render.renderers) {
        // Unwatched and out of view at the last look, and its object's components the same since.
        if (!listed.mayBeWatched) continue;
        Renderer* r = listed.renderer.Get();
        if (!r) continue;
        // An unwatched renderer counts as out of view: one that loses its last listener leaves
        // quietly, and one that gains a listener comes into view for it at the next pass.
        const bool watched = r->IsWatched();
        listed.mayBeWatched = watched;
        const bool inView = watched && frustum.Intersects(r->WorldBounds());
        count += inView ? 1 : 0;
        if (inView == r->visible) continue;
        r->visible = inView;
        changes.push_back({Ref<SceneObject>(&r->GetSceneObject()), inView});
    }
    visibleCount = count;
    // Hooks come after the whole pass: they may switch renderers off, which queues more changes.
    for (size_t i = 0; i < changes.size(); ++i) {
        const Change change = changes[i];
        Tell(change);
    }
    changes.clear();
}

void VisibilitySystem::Tell(const Change& change) {
    const SceneObject* object = change.object.Get();
    if (!object || !object->ActiveInHierarchy()) return;
    listeners.clear();
    for (const auto& c : object->Components()) listeners.emplace_back(c.get());
    for (size_t i = 0; i < listeners.size(); ++i) {
        Component* c = listeners[i].Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        if (change.visible) {
            ComponentHooks::BecameVisible(*c);
        } else {
            ComponentHooks::BecameInvisible(*c);
        }
    }
}

}  // namespace legion
