/*
 * Keeps the lists of renderers and lights and walks them for drawing. Each renderer stores its own
 * slot in the list, so signing out and flagging a change need no search. The mesh and sprite walks
 * build a frustum from the main camera and pass on items outside it too, marked as not visible,
 * leaving the choice to the callback. Particle effects are not listed here but read from the
 * particle simulation. The walks run directly over the lists, so a callback must not sign
 * renderers in or out.
 */
#include "platform/render/render_world.h"

#include <algorithm>

#include "platform/render/camera_rig.h"
#include "platform/render/directional_light.h"
#include "platform/render/frustum.h"
#include "platform/render/line_drawing.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/particle_simulation.h"
#include "platform/render/renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/core/transform.h"

namespace legion {

RenderWorld::RenderWorld(const CameraRig& cameraRig, const ParticleSimulation& particleSimulation)
    : rig(cameraRig), particles(particleSimulation) {}

void RenderWorld::AddRenderer(Renderer& renderer) {
    // An index of 0 or more means already listed, so a second call adds nothing.
    if (renderer.registryIndex >= 0) return;
    renderer.registryIndex = static_cast<int32_t>(renderers.size());
    renderers.push_back({Ref<Renderer>(&renderer), true});
}

void RenderWorld::ObjectComponentsChanged(const Renderer& renderer) {
    if (renderer.registryIndex >= 0) renderers[static_cast<size_t>(renderer.registryIndex)].mayBeWatched = true;
}

void RenderWorld::RemoveRenderer(Renderer& renderer) {
    const int32_t index = renderer.registryIndex;
    if (index < 0) return;
    renderer.registryIndex = -1;
    // Swap with the last entry: removing thousands of soldiers at a level's end stays linear.
    const size_t last = renderers.size() - 1;
    // With five entries, removing slot 1 copies entry 4 into it and tells the moved renderer its
    // new index, 1. When the leaving renderer is itself the last, this step must be skipped, or it
    // would get its old index back in place of the -1 just set.
    if (static_cast<size_t>(index) != last) {
        renderers[static_cast<size_t>(index)] = renderers[last];
        if (Renderer* moved = renderers[static_cast<size_t>(index)].renderer.Get()) moved->registryIndex = index;
    }
    renderers.pop_back();
}

void RenderWorld::AddLight(DirectionalLight& light) {
    // Taking the light out first avoids a double entry and moves a light added again to the end,
    // where Light() looks first.
    RemoveLight(light);
    lights.emplace_back(&light);
}

void RenderWorld::RemoveLight(DirectionalLight& light) {
    const Ref<DirectionalLight> ref(&light);
    lights.erase(std::remove(lights.begin(), lights.end(), ref), lights.end());
}

const DirectionalLight* RenderWorld::Light() const {
    // Walks from the newest entry back, passing over references that no longer resolve.
    for (auto it = lights.rbegin(); it != lights.rend(); ++it) {
        if (const DirectionalLight* light = it->Get()) return light;
    }
    return nullptr;
}

const Camera& RenderWorld::MainCamera() const { return rig.Main(); }

glm::mat4 RenderWorld::View() const { return rig.Main().View(); }

glm::mat4 RenderWorld::Projection() const { return rig.Main().Projection(); }

void RenderWorld::ForEachMesh(const std::function<void(const MeshItem&)>& fn) const {
    const Frustum frustum(rig.Main().ViewProjection());
    for (const Listed& listed : renderers) {
        const Renderer* r = listed.renderer.Get();
        if (!r) continue;
        if (r->Kind() == RendererKind::Mesh) {
            const auto& m = static_cast<const MeshRenderer&>(*r);
            if (!m.mesh) continue;
            fn({m, *m.mesh, m.GetTransform().LocalToWorld(), m.materials, {}, frustum.Intersects(m.WorldBounds())});
        } else if (r->Kind() == RendererKind::SkinnedMesh) {
            const auto& s = static_cast<const SkinnedMeshRenderer&>(*r);
            if (!s.mesh) continue;
            // One buffer serves every skinned renderer, so the bones span handed to fn holds only
            // during that call: the next skinned item, or a nested ForEachMesh, overwrites it.
            s.BoneMatrices(boneScratch);
            const bool visible = frustum.Intersects(s.PosedBounds(boneScratch));
            fn({s, *s.mesh, s.GetTransform().LocalToWorld(), s.materials, boneScratch, visible});
        }
    }
}

void RenderWorld::ForEachSprite(const std::function<void(const SpriteItem&)>& fn) const {
    const glm::quat cameraRotation = rig.Main().Pose().rotation;
    const Frustum frustum(rig.Main().ViewProjection());
    for (const Listed& listed : renderers) {
        const Renderer* r = listed.renderer.Get();
        if (!r || r->Kind() != RendererKind::Sprite) continue;
        const auto& s = static_cast<const SpriteRenderer&>(*r);
        if (!s.sprite) continue;
        const Material* material = s.materials.empty() ? nullptr : s.materials.front().get();
        fn({s, *s.sprite, s.QuadMatrix(cameraRotation), s.color, material, frustum.Intersects(s.WorldBounds())});
    }
}

void RenderWorld::ForEachLine(const std::function<void(const LineDrawing&)>& fn) const {
    for (const Listed& listed : renderers) {
        const Renderer* r = listed.renderer.Get();
        if (!r || r->Kind() != RendererKind::Line) continue;
        const auto& line = static_cast<const LineDrawing&>(*r);
        // A line needs two points to have a segment.
        if (line.points.size() >= 2) fn(line);
    }
}

void RenderWorld::ForEachParticleEffect(const std::function<void(const ParticleItem&)>& fn) const {
    for (const Ref<ParticleEffect>& ref : particles.Effects()) {
        const ParticleEffect* effect = ref.Get();
        if (!effect || effect->Particles().empty()) continue;
        // Particles of a local effect are stored in the object's space, so they need its matrix to
        // be placed in the world.
        fn({*effect, effect->worldSpace ? glm::mat4(1.0f) : effect->GetTransform().LocalToWorld()});
    }
}

}  // namespace legion
