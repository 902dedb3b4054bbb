#pragma once

#include <functional>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace legion {

// Bullet's discrete world, except for its list of moving bodies. A rigid body leaves it without a
// search: each body keeps its place in the list (its third user index); detect zones leave and
// enter the world all battle long, and the search walked every moving body each time. And the
// list Bullet walks holds only the dynamic bodies: every walk over it passes kinematic ones by
// (the solver, gravity and motion states move only dynamic ones, and the world keeps kinematic
// ones awake), and a battle's soldiers are thousands of them. The full list is kept as Bullet
// keeps it (the last body fills a gap), and the dynamic ones are taken from it in its order
// before a step, so the order the solver meets bodies in is the same.
class IndexedDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    IndexedDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                         btCollisionConfiguration* configuration);

    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    int stepSimulation(btScalar timeStep, int maxSubSteps = 1, btScalar fixedTimeStep = btScalar(1) / btScalar(60)) override;
    void setGravity(const btVector3& gravity) override;

    // The moving bodies as Bullet's walks meet them: the dynamic ones, in Bullet's order.
    const btAlignedObjectArray<btRigidBody*>& DynamicBodies();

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
    // The length of the last step that moved anything (0 before the first).
    btScalar LastStepLength() const { return savedStep; }

    // How long each body must stay nearly still (under its sleeping thresholds) before it may
    // sleep, instead of Bullet's one time for all (gDeactivationTime), which a body answering 0
    // or less keeps. An island still sleeps only once every body in it may.
    void SetRestTimes(std::function<btScalar(const btRigidBody&)> restTimeOf) { restTime = std::move(restTimeOf); }

protected:
    void saveKinematicState(btScalar timeStep) override;
    void updateAabbs() override;
    void updateActivationState(btScalar timeStep) override;

private:
    std::function<btScalar(const btRigidBody&)> restTime;
    std::function<void(btRigidBody&, btScalar)> deferTrigger;
    bool toldChanges = false;
    std::vector<int> boxesToRefit;
    std::vector<btRigidBody*> kinematicToSave;
    btScalar savedStep = 0;

    // Bullet's list of moving bodies, kinematic ones included, as Bullet would keep it.
    struct Moving {
        btRigidBody* body = nullptr;
        bool kinematic = false;
    };
    std::vector<Moving> moving;
    bool movingChanged = false;

    void SaveKinematic(btRigidBody& body, btScalar timeStep);
    static bool WantsSleeping(const btRigidBody& body, btScalar restTime);
    void NoteAdded(btRigidBody* body, int before);
    void TakeDynamic();  // Bullet's own list from the full one, when that changed
};

}  // namespace legion
