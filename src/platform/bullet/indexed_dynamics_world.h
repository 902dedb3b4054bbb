#pragma once

#include <functional>

#include <btBulletDynamicsCommon.h>

namespace legion {

// Bullet's discrete world, except that a rigid body leaves its list of moving bodies without a
// search: each body keeps its place in that list (its third user index). Detect zones leave and
// enter the world all battle long, and the search walked every moving body each time. The list
// changes exactly as Bullet's own removal changes it (the last body fills the gap), so the
// order the solver meets bodies in is the same.
class IndexedDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    IndexedDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                         btCollisionConfiguration* configuration);

    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;

    // Kinematic bodies that answer no contact (triggers) are handed to this instead of having
    // their velocity worked out at the start of every step: nothing in the step reads it.
    void DeferTriggerVelocities(std::function<void(btRigidBody&, btScalar)> defer) { deferTrigger = std::move(defer); }

protected:
    void saveKinematicState(btScalar timeStep) override;

private:
    std::function<void(btRigidBody&, btScalar)> deferTrigger;

    void NoteAdded(btRigidBody* body, int before);
};

}  // namespace legion
