/*
 * Gives a pair of convex shapes at most one contact a call. The constructor takes the shared
 * manifold or, when there is none and the dispatcher wants the pair tested, gets its own.
 * processCollision measures the gap with GJK, takes the margins off and adds a point to that
 * manifold unless the shapes are apart.
 */
#include "platform/bullet/trigger_overlap.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace legion {

TriggerOverlap::TriggerOverlap(btPersistentManifold* shared, const btCollisionAlgorithmConstructionInfo& info,
                               const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1)
    : btActivatingCollisionAlgorithm(info, body0, body1), manifold(shared) {
    if (!manifold && m_dispatcher->needsCollision(body0->getCollisionObject(), body1->getCollisionObject())) {
        manifold = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
        ownManifold = true;
    }
}

TriggerOverlap::~TriggerOverlap() {
    // A shared manifold is not this object's to release.
    if (ownManifold && manifold) m_dispatcher->releaseManifold(manifold);
}

void TriggerOverlap::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                      const btDispatcherInfo& /*info*/, btManifoldResult* result) {
    if (!manifold) return;
    result->setPersistentManifold(manifold);
    // Points from the last call must go, or a pair that has parted would still count as touching.
    if (ownManifold) manifold->clearManifold();
    // The casts are unchecked, so both shapes must be convex.
    const auto* a = static_cast<const btConvexShape*>(body0->getCollisionShape());
    const auto* b = static_cast<const btConvexShape*>(body1->getCollisionShape());
    const btTransform& ta = body0->getWorldTransform();
    const btTransform& tb = body1->getWorldTransform();
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (guess.fuzzyZero()) guess.setValue(1, 0, 0);

    // The distance is between the cores, without the margins that round every Bullet shape.
    btGjkEpaSolver2::sResults found;
    const btScalar margins = a->getMargin() + b->getMargin();
    btScalar depth = -margins;
    btVector3 normal(0, 1, 0);
    btVector3 point = tb.getOrigin();
    if (btGjkEpaSolver2::Distance(a, ta, b, tb, guess, found)) {
        // With margins of 0.04 each, a core distance of 0.05 gives depth -0.03, while 0.1 adds no
        // contact.
        if (found.distance > margins) return;
        depth = found.distance - margins;
        if (found.distance > SIMD_EPSILON) normal = -found.normal;
        point = found.witnesses[1];
    }
    // Intersecting cores, or a degenerate case GJK gave up on while the boxes overlap: touching.
    result->addContactPoint(normal, point, depth);
}

}  // namespace legion
