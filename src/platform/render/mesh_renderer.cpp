/*
 * Gives a mesh's bounds in world space, recomputing them only when the mesh, the transform or the
 * transform's version differs from those of the cached result.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/reflect/registration.h"
#include "platform/core/transform.h"

namespace legion {

LEGION_REGISTER_COMPONENT(MeshRenderer) {
    type.Base<Renderer>();
    type.Field("mesh", &MeshRenderer::mesh);
}

Bounds MeshRenderer::WorldBounds() const {
    if (!mesh) return {};
    const Transform& transform = GetTransform();
    // The handle is compared too, because equal version numbers on two transforms would not mean
    // equal placements.
    if (cachedMesh != mesh || cachedTransform != transform.GetHandle() || cachedVersion != transform.Version()) {
        cachedBounds = mesh->GetBounds().Transformed(transform.LocalToWorld());
        cachedMesh = mesh;
        cachedTransform = transform.GetHandle();
        cachedVersion = transform.Version();
    }
    return cachedBounds;
}

}  // namespace legion
