/*
 * Registers the mesh renderer's base and mesh field, and derives its world box, a default one
 * without a mesh.
 */
#include "platform/mesh_renderer.h"

#include "platform/registration.h"
#include "platform/transform.h"

namespace legion {

LEGION_REGISTER_COMPONENT(MeshRenderer) {
    type.Base<Renderer>();
    type.Field("mesh", &MeshRenderer::mesh);
}

Bounds MeshRenderer::WorldBounds() const {
    if (!mesh) return {};
    return mesh->GetBounds().Transformed(GetTransform().LocalToWorld());
}

}  // namespace legion
