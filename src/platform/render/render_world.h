#pragma once

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "platform/core/ref.h"
#include "platform/render/render_settings.h"

namespace legion {

class Camera;
class CameraRig;
class DirectionalLight;
class LineDrawing;
class Material;
class Mesh;
class ParticleEffect;
class ParticleSimulation;
class Renderer;
class Sprite;
class SpriteRenderer;

// Everything there is to draw, kept by the engine so headless runs have it too. Renderers,
// lights and particle effects sign themselves in while enabled on active objects; the
// renderer of the executable only reads through the ForEach calls below, once per frame.
class RenderWorld {
public:
    struct MeshItem {
        const Renderer& renderer;
        const Mesh& mesh;
        glm::mat4 world;  // the renderer's object
        const std::vector<std::shared_ptr<Material>>& materials;
        std::span<const glm::mat4> bones;  // skinned renderers: each bone's world matrix; empty otherwise
        bool visible;                      // its bounds meet the main camera's view as the walk goes
    };
    struct SpriteItem {
        const SpriteRenderer& renderer;
        const Sprite& sprite;
        glm::mat4 quad;  // places the unit quad: x, y from -0.5 to 0.5, facing -z
        glm::vec4 color;
        const Material* material;  // slot 0, or null
        bool visible;              // as for meshes
    };
    struct ParticleItem {
        const ParticleEffect& effect;
        glm::mat4 world;  // identity for world-space effects
    };

    RenderWorld(const CameraRig& cameraRig, const ParticleSimulation& particleSimulation);

    // The mesh and sprite walks test each renderer against the main camera themselves, so that
    // drawing does not depend on which renderers the visibility pass watches.
    void ForEachMesh(const std::function<void(const MeshItem&)>& fn) const;
    void ForEachSprite(const std::function<void(const SpriteItem&)>& fn) const;
    void ForEachLine(const std::function<void(const LineDrawing&)>& fn) const;
    void ForEachParticleEffect(const std::function<void(const ParticleItem&)>& fn) const;

    // The light enabled last, or null when there is none.
    const DirectionalLight* Light() const;
    RenderSettings& Settings() { return settings; }
    const RenderSettings& Settings() const { return settings; }
    const Camera& MainCamera() const;
    glm::mat4 View() const;
    glm::mat4 Projection() const;

    // Sign-in and sign-out, called by the components themselves.
    void AddRenderer(Renderer& renderer);
    void RemoveRenderer(Renderer& renderer);
    void AddLight(DirectionalLight& light);
    void RemoveLight(DirectionalLight& light);

    // A signed-in renderer with what the visibility pass knows of it. The pass clears mayBeWatched
    // when it finds the renderer unwatched (and so out of view); a change to its object's
    // components raises it again. The pass skips entries without it unread.
    struct Listed {
        Ref<Renderer> renderer;
        bool mayBeWatched = true;
    };
    // The renderer's object gained or lost a component.
    void ObjectComponentsChanged(const Renderer& renderer);

private:
    friend class VisibilitySystem;  // keeps mayBeWatched

    const CameraRig& rig;
    const ParticleSimulation& particles;
    RenderSettings settings;
    std::vector<Listed> renderers;
    std::vector<Ref<DirectionalLight>> lights;
    mutable std::vector<glm::mat4> boneScratch;  // reused, so a steady frame allocates nothing
};

}  // namespace legion
