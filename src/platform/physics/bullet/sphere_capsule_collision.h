#pragma once

#include "platform/physics/bullet/own_manifold_algorithm.h"

namespace legion {

// How far apart the surfaces of a sphere and a capsule are (negative when they overlap), from
// the sphere's centre and the capsule's segment; with the segment's point nearest the centre
// and the way from there to the centre. Every judge of the pair uses this, so that all agree.
struct SphereCapsuleGap {
    btVector3 onSegment;
    btVector3 apart;
    btScalar distance;
    btScalar depth;
};

// The point of the capsule's segment nearest the centre.
inline btVector3 NearestOnSegment(const btVector3& centre, const btVector3& capsuleOrigin, const btVector3& axis,
                                  btScalar halfHeight) {
    const btScalar along = btMax(-halfHeight, btMin(halfHeight, (centre - capsuleOrigin).dot(axis)));
    return capsuleOrigin + axis * along;
}

inline SphereCapsuleGap MeasureSphereCapsule(const btVector3& centre, btScalar sphereRadius, const btVector3& capsuleOrigin,
                                             const btVector3& axis, btScalar halfHeight, btScalar capsuleRadius) {
    SphereCapsuleGap gap;
    gap.onSegment = NearestOnSegment(centre, capsuleOrigin, axis, halfHeight);
    gap.apart = centre - gap.onSegment;
    gap.distance = gap.apart.length();
    gap.depth = gap.distance - sphereRadius - capsuleRadius;
    return gap;
}

// Whether they touch (at zero gap or closer), exactly as MeasureSphereCapsule's depth says; its
// square root is taken only for a pair within a hair of touching. A trigger needs no more, and a
// battle's zones judge thousands of pairs a step.
inline bool SphereCapsuleTouch(const btVector3& centre, btScalar sphereRadius, const btVector3& capsuleOrigin,
                               const btVector3& axis, btScalar halfHeight, btScalar capsuleRadius) {
    const btScalar squared = (centre - NearestOnSegment(centre, capsuleOrigin, axis, halfHeight)).length2();
    const btScalar reach = sphereRadius + capsuleRadius;
    // Far wider than the rounding of a root and two subtractions, so the verdict is the same.
    if (squared > reach * reach * btScalar(1.001)) return false;
    if (squared < reach * reach * btScalar(0.999)) return true;
    return !(MeasureSphereCapsule(centre, sphereRadius, capsuleOrigin, axis, halfHeight, capsuleRadius).depth > btScalar(0));
}

// Sphere against capsule in closed form: the sphere's centre against the capsule's segment
// gives the one deepest point exactly. Bullet's general convex path (GJK, then EPA once they
// overlap) reaches the same point by iteration at several times the cost, and every detect
// and hit zone of a soldier is a sphere over the soldiers' capsules.
class SphereCapsuleCollision final : public OwnManifoldAlgorithm {
public:
    SphereCapsuleCollision(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& info,
                           const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1, bool swapped);

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;

    using CreateFunc = OwnCreateFunc<SphereCapsuleCollision>;

private:
    bool swapped = false;  // the capsule is body 0
    bool trigger = false;  // either object is a trigger, which has no contact response
};

}  // namespace legion
