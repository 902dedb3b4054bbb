#include "platform/physics/bullet/indexed_dynamics_world.h"

#include <algorithm>
#include <new>

#include "platform/physics/bullet/table_pair_islands.h"
#include "platform/core/prefetch.h"

namespace legion {

namespace {

constexpr int kNotListed = -1;

// A body's transforms, flags and velocities: what saving its kinematic state reads and writes.
constexpr size_t kKinematicStateBytes = 464;

}  // namespace

IndexedDynamicsWorld::IndexedDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                           btConstraintSolver* solver, btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {
    // Bullet made its own and frees whichever it owns as it made it.
    if (m_ownsIslandManager) {
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
    }
    m_islandManager = new (btAlignedAlloc(sizeof(TablePairIslands), 16)) TablePairIslands();
    m_ownsIslandManager = true;
}

// Bullet has just appended the body to its own list if it moves: it goes to the full one instead.
void IndexedDynamicsWorld::NoteAdded(btRigidBody* body, int before) {
    if (m_nonStaticRigidBodies.size() == before) {
        body->setUserIndex3(kNotListed);
        return;
    }
    m_nonStaticRigidBodies.pop_back();
    body->setUserIndex3(static_cast<int>(moving.size()));
    moving.push_back({body, body->isKinematicObject()});
    movingChanged = true;
}

void IndexedDynamicsWorld::addRigidBody(btRigidBody* body) {
    const int before = m_nonStaticRigidBodies.size();
    btDiscreteDynamicsWorld::addRigidBody(body);
    NoteAdded(body, before);
}

void IndexedDynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    const int before = m_nonStaticRigidBodies.size();
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    NoteAdded(body, before);
}

void IndexedDynamicsWorld::removeRigidBody(btRigidBody* body) {
    const int index = body->getUserIndex3();
    if (index == kNotListed) {
        // The list of moving bodies is this class's; only the collision world's part is left.
        btCollisionWorld::removeCollisionObject(body);  // NOLINT(bugprone-parent-virtual-call)
        return;
    }
    if (index < 0 || static_cast<size_t>(index) >= moving.size() || moving[static_cast<size_t>(index)].body != body) {
        // Not added through here (or its mark was overwritten): Bullet's own search.
        TakeDynamic();
        btDiscreteDynamicsWorld::removeRigidBody(body);
        body->setUserIndex3(kNotListed);
        return;
    }
    const size_t last = moving.size() - 1;
    moving[static_cast<size_t>(index)] = moving[last];
    moving.pop_back();
    if (static_cast<size_t>(index) < last) moving[static_cast<size_t>(index)].body->setUserIndex3(index);
    movingChanged = true;
    body->setUserIndex3(kNotListed);
    btCollisionWorld::removeCollisionObject(body);  // NOLINT(bugprone-parent-virtual-call): as above
}

void IndexedDynamicsWorld::TakeDynamic() {
    if (!movingChanged) return;
    movingChanged = false;
    m_nonStaticRigidBodies.resize(0);
    for (const Moving& m : moving) {
        if (!m.kinematic) m_nonStaticRigidBodies.push_back(m.body);
    }
}

const btAlignedObjectArray<btRigidBody*>& IndexedDynamicsWorld::DynamicBodies() {
    TakeDynamic();
    return m_nonStaticRigidBodies;
}

int IndexedDynamicsWorld::stepSimulation(btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep) {
    TakeDynamic();
    return btDiscreteDynamicsWorld::stepSimulation(timeStep, maxSubSteps, fixedTimeStep);
}

void IndexedDynamicsWorld::setGravity(const btVector3& gravity) {
    TakeDynamic();
    btDiscreteDynamicsWorld::setGravity(gravity);
}

void IndexedDynamicsWorld::SaveKinematic(btRigidBody& body, btScalar timeStep) {
    if (body.getActivationState() == ISLAND_SLEEPING || !body.isKinematicObject()) return;
    if (deferTrigger && !body.hasContactResponse()) {
        deferTrigger(body, timeStep);
    } else {
        body.saveKinematicState(timeStep);
    }
}

// As Bullet's own, which walks every object (bodies may turn kinematic after they were added).
void IndexedDynamicsWorld::saveKinematicState(btScalar timeStep) {
    if (toldChanges && timeStep == savedStep) {
        for (btRigidBody* body : kinematicToSave) SaveKinematic(*body, timeStep);
        kinematicToSave.clear();
        return;
    }
    savedStep = timeStep;
    kinematicToSave.clear();
    // The bodies lie apart on the heap: each is asked for some entries ahead of its turn.
    constexpr int kAhead = 8;
    const int count = m_collisionObjects.size();
    for (int i = 0; i < count; ++i) {
        if (i + kAhead < count) PrefetchBytes(m_collisionObjects[i + kAhead], kKinematicStateBytes);
        if (btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i])) SaveKinematic(*body, timeStep);
    }
}

// As Bullet's own, over the objects told of, in the order of the world's list: a box's refit may
// find pairs, and the pairs' order is the order the solver meets contacts in.
void IndexedDynamicsWorld::updateAabbs() {
    if (!toldChanges) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    std::sort(boxesToRefit.begin(), boxesToRefit.end());
    boxesToRefit.erase(std::unique(boxesToRefit.begin(), boxesToRefit.end()), boxesToRefit.end());
    for (int place : boxesToRefit) {
        if (place < 0 || place >= m_collisionObjects.size()) continue;  // told of, then taken out
        btCollisionObject* object = m_collisionObjects[place];
        if (m_forceUpdateAllAabbs || object->isActive()) updateSingleAabb(object);
    }
    boxesToRefit.clear();
}

// Bullet's own walk (btDiscreteDynamicsWorld::updateActivationState, read from its
// disassembly), with each body's own rest time where Bullet's wantsSleeping() compares with
// gDeactivationTime.
void IndexedDynamicsWorld::updateActivationState(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!body) continue;
        body->updateDeactivation(timeStep);
        const btScalar own = restTime ? restTime(*body) : btScalar(0);
        if (WantsSleeping(*body, own > btScalar(0) ? own : gDeactivationTime)) {
            if (body->isStaticOrKinematicObject()) {
                body->setActivationState(ISLAND_SLEEPING);
            } else {
                if (body->getActivationState() == ACTIVE_TAG) body->setActivationState(WANTS_DEACTIVATION);
                if (body->getActivationState() == ISLAND_SLEEPING) {
                    body->setAngularVelocity(btVector3(0, 0, 0));
                    body->setLinearVelocity(btVector3(0, 0, 0));
                }
            }
        } else if (body->getActivationState() != DISABLE_DEACTIVATION) {
            body->setActivationState(ACTIVE_TAG);
        }
    }
}

bool IndexedDynamicsWorld::WantsSleeping(const btRigidBody& body, btScalar rest) {
    const int state = body.getActivationState();
    if (state == DISABLE_DEACTIVATION) return false;
    if (gDisableDeactivation || gDeactivationTime == btScalar(0)) return false;  // sleeping switched off
    if (state == ISLAND_SLEEPING || state == WANTS_DEACTIVATION) return true;
    return body.getDeactivationTime() > rest;
}

}  // namespace legion
