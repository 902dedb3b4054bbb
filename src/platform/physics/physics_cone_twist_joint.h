#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace legion {

class PhysicsBody;

// Holds the body on its own object to another body (or, without one, to where it stands in the
// world) at an anchor, leaving it to turn within a cone around the twist axis and to twist
// about that axis within a limit: enough for a soldier's hips, spine, head, arms and legs. The
// joint takes hold once both bodies are in the simulation, with the placement they have then.
class ConeTwistJoint final : public Component {
public:
    Ref<PhysicsBody> connectedBody;
    glm::vec3 anchor{0.0f};  // in this object's frame
    glm::vec3 twistAxis{1.0f, 0.0f, 0.0f};
    glm::vec3 swingAxis{0.0f, 1.0f, 0.0f};
    float swingLimit = 45.0f;       // degrees, turning about swingAxis
    float swingLimit2 = 45.0f;      // degrees, turning about the axis across twist and swing
    float twistLimit = 20.0f;       // degrees either way
    bool collideConnected = false;  // whether the two bodies still collide with each other

private:
    friend class PhysicsSystem;

    void OnCreated() final;
    void OnEnabled() final;
    void OnDisabled() final;
    void OnDestroyed() final;

    int32_t physicsSlot = -1;
};

}  // namespace legion
