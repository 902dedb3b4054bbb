#pragma once

#include <cstdint>
#include <memory>

#include "platform/assets/mesh.h"
#include "platform/render/renderer.h"

namespace legion {

// Draws a mesh at its object's placement; every part of the mesh moves with the object.
class MeshRenderer : public Renderer {
public:
    MeshRenderer() : Renderer(RendererKind::Mesh) {}

    std::shared_ptr<Mesh> mesh;

    Bounds WorldBounds() const override;

private:
    // The bounds stay until the object's placement or the mesh assigned changes; the visibility
    // pass asks every frame, and most meshes stand still. Meshes are not changed once assigned.
    mutable Bounds cachedBounds;
    mutable std::shared_ptr<const Mesh> cachedMesh;
    mutable Handle cachedTransform;
    mutable uint64_t cachedVersion = 0;
};

}  // namespace legion
