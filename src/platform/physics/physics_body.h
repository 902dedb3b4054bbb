#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/physics/physics_types.h"
#include "platform/reflect/registry_access.h"

namespace legion {

// Makes its object, with the solid colliders on it and on its descendants without a body of
// their own, one rigid body. A dynamic body is moved by the simulation and writes its placement
// back after every step; setting its transform from code moves it there. A kinematic body
// follows its transform and moves dynamic bodies out of its way. The centre of mass is the
// object's origin. Field changes take effect at the next physics step.
class PhysicsBody final : public Component {
public:
    float mass = 1.0f;
    bool affectedByGravity = true;
    float linearDamping = 0.0f;  // fraction of speed lost per second, 0 to 1
    float angularDamping = 0.05f;
    glm::bvec3 freezePosition{false};  // world axes the body cannot move along
    glm::bvec3 freezeRotation{false};  // world axes the body cannot turn about
    // Passes of the solver over the body's island (the bodies that joints and contacts tie it
    // to); 0 for the simulation's own, 10. The island gets the most any of its bodies asks for, so
    // fewer take effect only where every body asks for as few: enough for bodies that only have
    // to look right, such as a fallen soldier's bones. Clamped to 0 to kMostSolverIterations.
    int solverIterations = 0;
    static constexpr int kMostSolverIterations = 100;
    // Seconds the body must stay nearly still before the simulation may put it to sleep; 0 for
    // the simulation's own, 2. Its island sleeps once every body in it has been still for its own
    // time: a fallen soldier's bones, which lie still once it has landed, sleep sooner without
    // anything else they touch doing so.
    float restBeforeSleep = 0.0f;

    // Kinematic or dynamic, from the next physics step. A setter, not a field: the physics leaves
    // parked kinematic bodies (every living soldier's bones) unread and must hear of a change.
    bool IsKinematic() const { return kinematic; }
    void SetKinematic(bool value);

    // Metres per second, world axes.
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    // Radians per second about world axes.
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& velocity);

    // Forces act on dynamic bodies only. A continuous force lasts through the next step.
    void AddForce(const glm::vec3& force, ForceKind kind = ForceKind::Continuous);
    // Also turns the body, by the lever from its origin to worldPoint.
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceKind kind = ForceKind::Continuous);
    void AddTorque(const glm::vec3& torque, ForceKind kind = ForceKind::Continuous);

    // True while the simulation lets the body sleep because it has stopped moving.
    bool IsSleeping() const;

private:
    friend class PhysicsSystem;
    LEGION_REGISTRY_ACCESS(PhysicsBody);

    void OnCreated() final;
    void OnEnabled() final;
    void OnDisabled() final;
    void OnDestroyed() final;

    bool kinematic = false;
    int32_t physicsSlot = -1;
};

}  // namespace legion
