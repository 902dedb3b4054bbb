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
// object's origin.
class PhysicsBody final : public Component {
public:
    // The settings are read by the physics only when a setter tells it of a change, so that an
    // unchanged body costs nothing before a step; they take effect at the next step.
    float Mass() const { return mass; }
    void SetMass(float value);
    bool AffectedByGravity() const { return affectedByGravity; }
    void SetAffectedByGravity(bool value);
    // Fraction of speed lost per second, 0 to 1.
    float LinearDamping() const { return linearDamping; }
    void SetLinearDamping(float value);
    float AngularDamping() const { return angularDamping; }
    void SetAngularDamping(float value);
    // World axes the body cannot move along / turn about.
    const glm::bvec3& FreezePosition() const { return freezePosition; }
    void SetFreezePosition(const glm::bvec3& axes);
    const glm::bvec3& FreezeRotation() const { return freezeRotation; }
    void SetFreezeRotation(const glm::bvec3& axes);
    // Passes of the solver over the body's island (the bodies that joints and contacts tie it
    // to); 0 for the simulation's own, 10. The island gets the most any of its bodies asks for, so
    // fewer take effect only where every body asks for as few: enough for bodies that only have
    // to look right, such as a fallen soldier's bones. Clamped to 0 to kMostSolverIterations.
    int SolverIterations() const { return solverIterations; }
    void SetSolverIterations(int value);
    static constexpr int kMostSolverIterations = 100;
    // Seconds the body must stay nearly still before the simulation may put it to sleep; 0 for
    // the simulation's own, 2. Its island sleeps once every body in it has been still for its own
    // time: a fallen soldier's bones, which lie still once it has landed, sleep sooner without
    // anything else they touch doing so.
    float RestBeforeSleep() const { return restBeforeSleep; }
    void SetRestBeforeSleep(float seconds);

    // Kinematic or dynamic, from the next physics step.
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

    void NoteSettingsChanged();

    float mass = 1.0f;
    bool affectedByGravity = true;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    glm::bvec3 freezePosition{false};
    glm::bvec3 freezeRotation{false};
    int solverIterations = 0;
    float restBeforeSleep = 0.0f;
    bool kinematic = false;
    int32_t physicsSlot = -1;
};

}  // namespace legion
