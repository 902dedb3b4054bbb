/*
 * Finds the contact between a sphere and a capsule by measuring the gap from the sphere's centre
 * to the capsule's segment. Solid pairs pass a contact point to Bullet's result, while triggers
 * mark a touching or apart verdict, which can spare them the measuring on later calls. Both body
 * orders work, as the swap noted at construction is undone before measuring.
 */
#include "platform/physics/bullet/sphere_capsule_collision.h"

namespace legion {

SphereCapsuleCollision::SphereCapsuleCollision(btPersistentManifold* shared, const btCollisionAlgorithmConstructionInfo& info,
                                               const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                               bool isSwapped)
    : OwnManifoldAlgorithm(shared, info, isSwapped ? body1 : body0, isSwapped ? body0 : body1),
      swapped(isSwapped),
      trigger(!body0->getCollisionObject()->hasContactResponse() || !body1->getCollisionObject()->hasContactResponse()) {}

void SphereCapsuleCollision::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                              const btDispatcherInfo& /*info*/, btManifoldResult* result) {
    // This comes before the result gets the manifold, so a trigger whose verdict holds leaves the
    // result untouched; solid pairs are measured on every call.
    if (!manifold || (trigger && VerdictHolds(body0, body1))) return;
    result->setPersistentManifold(manifold);
    const btCollisionObjectWrapper* sphereWrap = swapped ? body1 : body0;
    const btCollisionObjectWrapper* capsuleWrap = swapped ? body0 : body1;
    const auto* sphere = static_cast<const btSphereShape*>(sphereWrap->getCollisionShape());
    const auto* capsule = static_cast<const btCapsuleShape*>(capsuleWrap->getCollisionShape());

    const btVector3 centre = sphereWrap->getWorldTransform().getOrigin();
    const btTransform& placement = capsuleWrap->getWorldTransform();
    // The basis column is of unit length, so the half height, which leaves out the round caps,
    // measures directly along it.
    const btVector3 axis = placement.getBasis().getColumn(capsule->getUpAxis());
    const SphereCapsuleGap gap = MeasureSphereCapsule(centre, sphere->getRadius(), placement.getOrigin(), axis,
                                                      capsule->getHalfHeight(), capsule->getRadius());
    const btVector3& onSegment = gap.onSegment;
    const btScalar distance = gap.distance;
    const btScalar depth = gap.depth;
    // Apart: nothing of an earlier step may linger as touching. Touching: the point replaces the
    // nearest kept one, which keeps its warm start for the solver.
    if (depth > result->m_closestPointDistanceThreshold + BreakingThreshold()) {
        if (trigger && ownManifold) {
            MarkApart();
        } else {
            manifold->clearManifold();
        }
        return;
    }
    // A centre on the segment itself has no side: push out square to the axis.
    btVector3 normal;
    // The normal runs from capsule to sphere, and the test keeps the division from a near-zero
    // distance.
    if (distance > SIMD_EPSILON) {
        normal = gap.apart / distance;
    } else {
        btVector3 unused;
        btPlaneSpace1(axis, normal, unused);
    }
    if (trigger) {
        MarkTouching(*result, normal, onSegment + normal * capsule->getRadius(), depth);
        return;
    }
    // The point lies on the capsule's surface: with radii 1 and 0.5 and a distance of 1.2, it is
    // 0.5 from the segment and the depth is -0.3.
    result->addContactPoint(normal, onSegment + normal * capsule->getRadius(), depth);
    if (ownManifold) result->refreshContactPoints();
}

}  // namespace legion
