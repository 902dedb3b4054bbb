#pragma once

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

private:
    void NoteAdded(btRigidBody* body, int before);
};

}  // namespace legion
