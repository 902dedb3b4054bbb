#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/render/camera_pose.h"
#include "platform/core/screen.h"

namespace legion {

// The main camera: looks along its +z with +x on the right of the screen. Screen points are
// pixels from the bottom-left corner, y up; viewport points run from 0 to 1 across the screen.
class Camera {
public:
    explicit Camera(const Screen& screen) : screen(screen) {}

    struct Ray {
        glm::vec3 origin{0.0f};
        glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    };

    const CameraPose& Pose() const { return pose; }
    void SetPose(const CameraPose& value) { pose = value; }
    glm::vec3 Position() const { return pose.position; }
    glm::vec3 Forward() const;
    float FieldOfView() const { return pose.fieldOfView; }

    float NearClip() const { return nearClip; }
    float FarClip() const { return farClip; }
    void SetClipPlanes(float nearDistance, float farDistance);

    // The screen's size in pixels, as the driver set it; the aspect ratio follows it.
    glm::ivec2 ScreenSize() const { return screen.Size(); }
    float Aspect() const;

    glm::mat4 View() const;
    glm::mat4 Projection() const;
    glm::mat4 ViewProjection() const { return Projection() * View(); }

    // x and y on the screen, z the distance in front of the camera (negative behind it).
    glm::vec3 WorldToViewport(const glm::vec3& world) const;
    glm::vec3 WorldToScreen(const glm::vec3& world) const;
    // The ray from the near plane through a screen point (pixels, bottom-left origin).
    Ray RayThroughScreen(const glm::vec2& screenPoint) const;

private:
    CameraPose pose;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    const Screen& screen;
};

}  // namespace legion
