/*
 * Turns the camera's pose and clip planes into view and projection matrices, and carries points
 * between the world and the screen with them. No matrix is cached: each call builds its own from
 * the current pose, clip planes and screen size, so a change shows at the next call. WorldToScreen
 * scales the result of WorldToViewport, while RayThroughScreen goes the other way through the
 * inverse of the combined matrix.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/log.h"

namespace legion {

glm::vec3 Camera::Forward() const { return pose.rotation * glm::vec3(0, 0, 1); }

// The pair is taken or refused as a whole.
void Camera::SetClipPlanes(float nearDistance, float farDistance) {
    if (nearDistance <= 0.0f || farDistance <= nearDistance) {
        Log::Warning("camera clip planes " + std::to_string(nearDistance) + " to " + std::to_string(farDistance) +
                     " are not 0 < near < far; kept the previous ones");
        return;
    }
    nearClip = nearDistance;
    farClip = farDistance;
}

float Camera::Aspect() const {
    const glm::ivec2 size = ScreenSize();
    return static_cast<float>(size.x) / static_cast<float>(size.y);
}

glm::mat4 Camera::View() const {
    // The inverse of the camera's placement; eye space keeps +z forward, so the projection is left-handed.
    const glm::mat4 placement = glm::translate(glm::mat4(1.0f), pose.position) * glm::mat4_cast(pose.rotation);
    return glm::inverse(placement);
}

glm::mat4 Camera::Projection() const {
    // Near 0 or 180 degrees the projection degenerates. Only the matrix sees the clamped angle;
    // Pose() and FieldOfView() still return the stored one.
    const float fov = std::clamp(pose.fieldOfView, 1.0f, 179.0f);
    return glm::perspectiveLH_NO(glm::radians(fov), Aspect(), nearClip, farClip);
}

glm::vec3 Camera::WorldToViewport(const glm::vec3& world) const {
    const glm::vec4 eye = View() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = Projection() * eye;
    // A point in the camera's own plane has no projection; the screen centre is as good as any.
    if (std::abs(clip.w) < 1e-12f) return {0.5f, 0.5f, eye.z};
    // Behind the camera w is negative, so the divide mirrors x and y; callers must check the sign
    // of z.
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, eye.z};
}

glm::vec3 Camera::WorldToScreen(const glm::vec3& world) const {
    const glm::vec3 v = WorldToViewport(world);
    return {v.x * static_cast<float>(ScreenSize().x), v.y * static_cast<float>(ScreenSize().y), v.z};
}

Camera::Ray Camera::RayThroughScreen(const glm::vec2& screenPoint) const {
    // Pixels to -1..1: x = 600 on a screen 800 wide gives 600 / 800 * 2 - 1 = 0.5.
    const glm::vec2 ndc = screenPoint / glm::vec2(ScreenSize()) * 2.0f - 1.0f;
    const glm::mat4 inverse = glm::inverse(ViewProjection());
    // Depths -1 and 1 are the near and far planes in the clip space Projection() uses.
    const glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    const glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    const glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w;
    const glm::vec3 b = glm::vec3(farPoint) / farPoint.w;
    return {a, glm::normalize(b - a)};
}

}  // namespace legion
