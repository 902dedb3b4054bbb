#include "platform/mesh_renderer.h"

#include "platform/transform.h"

namespace legion {

Bounds MeshRenderer::WorldBounds() const {
    if (!mesh) return {};
    return mesh->GetBounds().Transformed(GetTransform().LocalToWorld());
}

}  // namespace legion
