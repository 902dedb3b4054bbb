#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/render/camera_pose.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace legion {

// A camera position the rig can show. The enabled one of highest priority is live (on a tie,
// the one enabled last). It stands on its own object, or follows a target at a world offset,
// and turns to its look-at target when it has one; it moves its object to where it stands.
class VirtualCamera : public Component {
public:
    int priority = 10;
    Ref<Transform> follow;
    glm::vec3 followOffset{0.0f, 5.0f, -10.0f};
    float followDamping = 0.0f;  // seconds to close most of the gap; 0 sticks to the target
    Ref<Transform> lookAt;
    float fieldOfView = 60.0f;

    // Where this camera looks from after its latest update.
    CameraPose Pose() const;
    // Moves towards its targets by dt seconds; the first update after enabling skips the damping.
    void UpdatePose(float dt);

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class CameraRig;
    uint64_t enabledOrder = 0;  // given by the rig, higher for later enables
    bool placed = false;        // false until the first update after being enabled
};

}  // namespace legion
