/*
 * Passes a rigid body's settings, motion and lifetime on to the engine's physics system and keeps
 * only the settings and a slot number itself. Each setter stores its field before
 * NoteSettingsChanged hands the whole component over, so the system finds the new value there.
 * Velocities, forces and the sleeping state have no copy here: those calls go straight to the
 * system.
 */
#include "platform/physics/physics_body.h"

#include <glm/geometric.hpp>

#include "platform/engine/engine.h"
#include "platform/physics/physics_system.h"
#include "platform/reflect/registration.h"
#include "platform/core/transform.h"

namespace legion {

// Fields are bound to the members themselves, not to the setters, so a write through a member
// pointer does not run NoteSettingsChanged.
LEGION_REGISTER_COMPONENT(PhysicsBody) {
    type.Field("kinematic", &PhysicsBody::kinematic);
    type.Field("mass", &PhysicsBody::mass);
    type.Field("affectedByGravity", &PhysicsBody::affectedByGravity);
    type.Field("linearDamping", &PhysicsBody::linearDamping);
    type.Field("angularDamping", &PhysicsBody::angularDamping);
    type.Field("freezePosition", &PhysicsBody::freezePosition);
    type.Field("freezeRotation", &PhysicsBody::freezeRotation);
    type.Field("solverIterations", &PhysicsBody::solverIterations);
    type.Field("restBeforeSleep", &PhysicsBody::restBeforeSleep);
}

// Setting the value it already has returns early, so repeated calls do not report a change.
void PhysicsBody::SetKinematic(bool value) {
    if (value == kinematic) return;
    kinematic = value;
    NoteSettingsChanged();
}

// The slot starts at -1, and while it is negative a setter only stores its value and the engine is
// not asked for.
void PhysicsBody::NoteSettingsChanged() {
    if (physicsSlot >= 0) GetEngine().Physics().NoteBodyChanged(*this);
}

void PhysicsBody::SetMass(float value) {
    mass = value;
    NoteSettingsChanged();
}

void PhysicsBody::SetAffectedByGravity(bool value) {
    affectedByGravity = value;
    NoteSettingsChanged();
}

void PhysicsBody::SetLinearDamping(float value) {
    linearDamping = value;
    NoteSettingsChanged();
}

void PhysicsBody::SetAngularDamping(float value) {
    angularDamping = value;
    NoteSettingsChanged();
}

void PhysicsBody::SetFreezePosition(const glm::bvec3& axes) {
    freezePosition = axes;
    NoteSettingsChanged();
}

void PhysicsBody::SetFreezeRotation(const glm::bvec3& axes) {
    freezeRotation = axes;
    NoteSettingsChanged();
}

// Stored as given: after a call with 250, SolverIterations() returns 250.
void PhysicsBody::SetSolverIterations(int value) {
    solverIterations = value;
    NoteSettingsChanged();
}

void PhysicsBody::SetRestBeforeSleep(float seconds) {
    restBeforeSleep = seconds;
    NoteSettingsChanged();
}

glm::vec3 PhysicsBody::Velocity() const { return GetEngine().Physics().BodyVelocity(*this); }

void PhysicsBody::SetVelocity(const glm::vec3& velocity) { GetEngine().Physics().SetBodyVelocity(*this, velocity); }

glm::vec3 PhysicsBody::AngularVelocity() const { return GetEngine().Physics().BodyAngularVelocity(*this); }

void PhysicsBody::SetAngularVelocity(const glm::vec3& velocity) {
    GetEngine().Physics().SetBodyAngularVelocity(*this, velocity);
}

void PhysicsBody::AddForce(const glm::vec3& force, ForceKind kind) {
    GetEngine().Physics().AddBodyForce(*this, kind, force, glm::vec3(0.0f));
}

// The push is passed on whole, together with the torque it causes about the object's current
// position. A force of (0, 10, 0) at a point (1, 0, 0) from the origin gives a torque of (0, 0,
// 10); one aimed straight through the origin gives none.
void PhysicsBody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceKind kind) {
    const glm::vec3 lever = worldPoint - GetTransform().Position();
    GetEngine().Physics().AddBodyForce(*this, kind, force, glm::cross(lever, force));
}

void PhysicsBody::AddTorque(const glm::vec3& torque, ForceKind kind) {
    GetEngine().Physics().AddBodyForce(*this, kind, glm::vec3(0.0f), torque);
}

bool PhysicsBody::IsSleeping() const { return GetEngine().Physics().IsBodySleeping(*this); }

void PhysicsBody::OnCreated() { GetEngine().Physics().AddBody(*this); }

void PhysicsBody::OnEnabled() { GetEngine().Physics().SetBodyLive(*this, true); }

// Disabling only switches the body off in the system; RemoveBody waits for OnDestroyed.
void PhysicsBody::OnDisabled() { GetEngine().Physics().SetBodyLive(*this, false); }

void PhysicsBody::OnDestroyed() { GetEngine().Physics().RemoveBody(*this); }

}  // namespace legion
