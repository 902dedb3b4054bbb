#pragma once

#include <new>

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
            breakingThreshold = manifold->getContactBreakingThreshold();
        }
        // A compound's algorithm refreshes its children's manifolds, which may drop their points.
        knowsPoints = ownManifold && !first->m_parent && !second->m_parent;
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
    // Where only these two write the pair's manifold, whether it holds the point is known
    // without reading it.
    void MarkTouching(btManifoldResult& result, const btVector3& normalOnB, const btVector3& pointOnB, btScalar depth) {
        if (ownManifold && (knowsPoints ? holdsPoint : manifold->getNumContacts() == 1)) {
            manifold->getContactPoint(0).m_distance1 = depth;
            return;
        }
        if (ownManifold && !knowsPoints) manifold->clearManifold();
        result.addContactPoint(normalOnB, pointOnB, depth);
        holdsPoint = knowsPoints && manifold->getNumContacts() > 0;
    }
    void MarkApart() {
        if (!ownManifold || (knowsPoints && !holdsPoint)) return;
        manifold->clearManifold();
        holdsPoint = false;
    }
    // What the manifold would say, without reading it: each read of a manifold is a cache miss.
    btScalar BreakingThreshold() const { return ownManifold ? breakingThreshold : manifold->getContactBreakingThreshold(); }
    // Whether a trigger pair's last verdict still holds: both objects are where, and as, they
    // were when it was reached. Only objects that nothing but a pose moves: a solver moves a
    // dynamic body without Bullet counting the change.
    bool VerdictHolds(const btCollisionObjectWrapper* first, const btCollisionObjectWrapper* second) {
        const btCollisionObject* a = first->getCollisionObject();
        const btCollisionObject* b = second->getCollisionObject();
        if (!ownManifold || !a->isStaticOrKinematicObject() || !b->isStaticOrKinematicObject()) return false;
        const bool holds =
            tested && a->getUpdateRevisionInternal() == revisionFirst && b->getUpdateRevisionInternal() == revisionSecond;
        revisionFirst = a->getUpdateRevisionInternal();
        revisionSecond = b->getUpdateRevisionInternal();
        tested = true;
        return holds;
    }

    btPersistentManifold* manifold = nullptr;
    bool ownManifold = false;
    bool tested = false;
    bool knowsPoints = false;        // the manifold is our own and no compound's
    bool holdsPoint = false;         // then: whether it holds the one point MarkTouching keeps
    btScalar breakingThreshold = 0;  // of our own manifold, fixed when Bullet made it
    int revisionFirst = 0;
    int revisionSecond = 0;
};

// The dispatcher's maker of one of our algorithms: its constructor takes the pair as Bullet
// hands it over, and whether the two shapes come in the other order (m_swapped).
template <class Algorithm>
struct OwnCreateFunc final : public btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override {
        void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(Algorithm));
        return new (memory) Algorithm(info.m_manifold, info, body0, body1, m_swapped);
    }
};

}  // namespace legion
