#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/engine_module.h"
#include "platform/core/ref.h"

namespace legion {

class CameraRig;
class Component;
class RenderWorld;
class Renderer;
class SceneObject;

// Tests every watched renderer's world bounds against the main camera once a frame, headless
// too (see Renderer::IsWatched). When a renderer comes into view, or leaves it (also by being
// switched off), the enabled components on its object hear about it through their visibility
// hooks. The window's draw walk does not use these flags: it tests each renderer as it draws.
class VisibilitySystem : public EngineModule {
public:
    VisibilitySystem(RenderWorld& renderWorld, const CameraRig& cameraRig);

    void UpdateVisibility() override;

    // A renderer stopped drawing; if it was in view its object hears so in the next pass.
    void RendererLeft(Renderer& renderer);
    // Watched renderers in view after the latest pass.
    size_t VisibleCount() const { return visibleCount; }

private:
    struct Change {
        Ref<SceneObject> object;
        bool visible = false;
    };

    void Tell(const Change& change);

    RenderWorld& render;
    const CameraRig& rig;
    std::vector<Change> changes;
    std::vector<Ref<Component>> listeners;
    size_t visibleCount = 0;
};

}  // namespace legion
