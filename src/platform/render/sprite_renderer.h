#pragma once

#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/render/renderer.h"
#include "platform/assets/sprite.h"

namespace legion {

enum class SpriteFacing {
    Ground,  // lies in the object's x-z plane, facing its +y: blob shadows
    Camera,  // always turned to the camera, upright on the screen
};

// A textured quad in the world, tinted by color; slot 0's material, when set, is drawn with it.
class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() : Renderer(RendererKind::Sprite) {}

    std::shared_ptr<Sprite> sprite;
    glm::vec4 color{1.0f};
    glm::vec2 size{1.0f, 1.0f};  // world units before the object's scale
    SpriteFacing facing = SpriteFacing::Ground;

    Bounds WorldBounds() const override;
    // Where to draw the unit quad (x and y from -0.5 to 0.5, facing -z), given the camera's rotation.
    glm::mat4 QuadMatrix(const glm::quat& cameraRotation) const;
};

}  // namespace legion
