/*
 * Places a sprite's unit quad in the world and bounds it. A ground sprite lies flat in its
 * object's space, while a camera sprite takes its rotation from the camera and only position and
 * scale from its object.
 */
#include "platform/render/sprite_renderer.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/reflect/registration.h"
#include "platform/core/transform.h"

namespace legion {

LEGION_REGISTER_ENUM(SpriteFacing) {
    type.Value("Ground", SpriteFacing::Ground);
    type.Value("Camera", SpriteFacing::Camera);
}

LEGION_REGISTER_COMPONENT(SpriteRenderer) {
    type.Base<Renderer>();
    type.Field("sprite", &SpriteRenderer::sprite);
    type.Field("color", &SpriteRenderer::color);
    type.Field("size", &SpriteRenderer::size);
    type.Field("facing", &SpriteRenderer::facing);
}

namespace {
// Turns the unit quad's -z face up to +y.
const glm::mat4 kLayFlat = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0));
}  // namespace

glm::mat4 SpriteRenderer::QuadMatrix(const glm::quat& cameraRotation) const {
    const Transform& t = GetTransform();
    if (facing == SpriteFacing::Ground) {
        // Applied right to left: sized in its own plane, laid flat, then moved with the object.
        // The quad's y axis ends up along the object's z.
        return t.LocalToWorld() * kLayFlat * glm::scale(glm::mat4(1.0f), glm::vec3(size, 1.0f));
    }
    const glm::vec3 scale = t.LossyScale();
    return glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(cameraRotation) *
           glm::scale(glm::mat4(1.0f), glm::vec3(size.x * scale.x, size.y * scale.y, 1.0f));
}

Bounds SpriteRenderer::WorldBounds() const {
    if (!sprite) return {};
    const Transform& t = GetTransform();
    if (facing == SpriteFacing::Ground) {
        // Matches the laid-flat quad: size.y runs along z and the height is zero.
        const Bounds local = Bounds::FromCenterSize(glm::vec3(0.0f), glm::vec3(size.x, 0.0f, size.y));
        return local.Transformed(t.LocalToWorld());
    }
    // Whichever way the camera turns, the quad stays inside the sphere through its corners.
    const glm::vec3 scale = glm::abs(t.LossyScale());
    // Half the diagonal: a 3 by 4 quad at scale 1 gives 2.5, so the box is a cube of side 5.
    const float radius = 0.5f * glm::length(glm::vec2(size.x * scale.x, size.y * scale.y));
    return Bounds::FromCenterSize(t.Position(), glm::vec3(2.0f * radius));
}

}  // namespace legion
