#pragma once

#include <functional>
#include <vector>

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

    // Told what may have changed, the step leaves out the rest: it refits only the boxes of the
    // objects at these places in the world's list (the awake ones, in the list's order) and saves
    // the kinematic state of only these bodies. Whatever it leaves out would come out as it is
    // (a box already fitted to an unmoved object, a velocity worked out again from the same two
    // placements); a battle's soldiers mostly stand, and every step walked all of them twice.
    // Each list is for the next step and is emptied by it; a step of another length than the
    // last saves every kinematic body, as the velocity depends on it.
    void TellChanges() { toldChanges = true; }
    std::vector<int>& BoxesToRefit() { return boxesToRefit; }
    std::vector<btRigidBody*>& KinematicToSave() { return kinematicToSave; }

protected:
    void saveKinematicState(btScalar timeStep) override;
    void updateAabbs() override;

private:
    std::function<void(btRigidBody&, btScalar)> deferTrigger;
    bool toldChanges = false;
    std::vector<int> boxesToRefit;
    std::vector<btRigidBody*> kinematicToSave;
    btScalar savedStep = 0;

    void SaveKinematic(btRigidBody& body, btScalar timeStep);

    void NoteAdded(btRigidBody* body, int before);
};

}  // namespace legion
