#pragma once

#include <btBulletCollisionCommon.h>

namespace legion {

// The part every narrow-phase algorithm of ours shares: the contact manifold of the pair, the
// dispatcher's (shared) or one taken for the pair and given back with it, and no time of impact.
class OwnManifoldAlgorithm : public btActivatingCollisionAlgorithm {
public:
    // first and second in the order the manifold names them.
    OwnManifoldAlgorithm(btPersistentManifold* shared, const btCollisionAlgorithmConstructionInfo& info,
                         const btCollisionObjectWrapper* first, const btCollisionObjectWrapper* second)
        : btActivatingCollisionAlgorithm(info, first, second), manifold(shared) {
        if (!manifold && m_dispatcher->needsCollision(first->getCollisionObject(), second->getCollisionObject())) {
            manifold = m_dispatcher->getNewManifold(first->getCollisionObject(), second->getCollisionObject());
            ownManifold = true;
        }
    }
    ~OwnManifoldAlgorithm() override {
        if (ownManifold && manifold) m_dispatcher->releaseManifold(manifold);
    }
    OwnManifoldAlgorithm(const OwnManifoldAlgorithm&) = delete;
    OwnManifoldAlgorithm& operator=(const OwnManifoldAlgorithm&) = delete;

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return btScalar(1.0);
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold && ownManifold) manifolds.push_back(manifold);
    }

protected:
    // For a pair with a trigger, whose manifold only says "touching": while it stays so, the one
    // point's depth is kept up to date in place, without the upkeep points for the solver need.
    void MarkTouching(btManifoldResult& result, const btVector3& normalOnB, const btVector3& pointOnB, btScalar depth) {
        if (ownManifold && manifold->getNumContacts() == 1) {
            manifold->getContactPoint(0).m_distance1 = depth;
            return;
        }
        if (ownManifold) manifold->clearManifold();
        result.addContactPoint(normalOnB, pointOnB, depth);
    }
    void MarkApart() {
        if (ownManifold) manifold->clearManifold();
    }

    btPersistentManifold* manifold = nullptr;
    bool ownManifold = false;
};

}  // namespace legion
