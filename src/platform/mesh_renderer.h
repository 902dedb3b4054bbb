#pragma once

#include <memory>

#include "platform/mesh.h"
#include "platform/renderer.h"

namespace legion {

// Draws a mesh at its object's placement; every part of the mesh moves with the object.
class MeshRenderer : public Renderer {
public:
    MeshRenderer() : Renderer(RendererKind::Mesh) {}

    std::shared_ptr<Mesh> mesh;

    Bounds WorldBounds() const override;
};

}  // namespace legion
