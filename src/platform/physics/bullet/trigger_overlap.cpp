#include "platform/physics/bullet/trigger_overlap.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace legion {

namespace {

enum class Verdict { Touching, Apart, Unsure };

bool HoldsItsCentre(int shapeType) {
    return shapeType == SPHERE_SHAPE_PROXYTYPE || shapeType == CAPSULE_SHAPE_PROXYTYPE || shapeType == BOX_SHAPE_PROXYTYPE;
}

// A box with the other shape's centre inside its core overlaps it; a box further from that
// centre than the shape reaches is apart from it. A group's zone over a crowd is mostly one or
// the other, and only the pairs near its faces are left to GJK.
Verdict AgainstBox(const btBoxShape& box, const btTransform& boxPlace, const btConvexShape& other,
                   const btTransform& otherPlace) {
    if (!HoldsItsCentre(other.getShapeType())) return Verdict::Unsure;
    const btVector3 centre = boxPlace.invXform(otherPlace.getOrigin());
    const btVector3 core = box.getHalfExtentsWithoutMargin();
    const btVector3 inside = centre.absolute() - core;
    if (inside.x() <= 0 && inside.y() <= 0 && inside.z() <= 0) return Verdict::Touching;
    btVector3 sphereCentre;
    btScalar reach = 0;
    other.getBoundingSphere(sphereCentre, reach);
    const btScalar margin = box.getMargin();
    const btVector3 outside(btMax(inside.x() - margin, btScalar(0)), btMax(inside.y() - margin, btScalar(0)),
                            btMax(inside.z() - margin, btScalar(0)));
    const btScalar slack = btScalar(1e-3);
    const btScalar far = reach + sphereCentre.length() + slack;
    return outside.length2() > far * far ? Verdict::Apart : Verdict::Unsure;
}

Verdict Quick(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb) {
    if (a.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const Verdict v = AgainstBox(static_cast<const btBoxShape&>(a), ta, b, tb);
        if (v != Verdict::Unsure) return v;
    }
    if (b.getShapeType() == BOX_SHAPE_PROXYTYPE) return AgainstBox(static_cast<const btBoxShape&>(b), tb, a, ta);
    return Verdict::Unsure;
}

btVector3 NearestOnBoxCore(const btBoxShape& box, const btTransform& place, const btVector3& worldPoint) {
    const btVector3 local = place.invXform(worldPoint);
    const btVector3 core = box.getHalfExtentsWithoutMargin();
    const btVector3 clamped(btMax(-core.x(), btMin(local.x(), core.x())), btMax(-core.y(), btMin(local.y(), core.y())),
                            btMax(-core.z(), btMin(local.z(), core.z())));
    return place(clamped);
}

// A sphere's core is its centre, so against a box the nearest points of the cores are that
// centre and the box's point nearest to it: no iteration needed.
bool SphereBoxCores(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb,
                    btVector3& onA, btVector3& onB) {
    if (a.getShapeType() == SPHERE_SHAPE_PROXYTYPE && b.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        onA = ta.getOrigin();
        onB = NearestOnBoxCore(static_cast<const btBoxShape&>(b), tb, onA);
        return true;
    }
    if (a.getShapeType() == BOX_SHAPE_PROXYTYPE && b.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        onB = tb.getOrigin();
        onA = NearestOnBoxCore(static_cast<const btBoxShape&>(a), ta, onB);
        return true;
    }
    return false;
}

}  // namespace

TriggerOverlap::TriggerOverlap(btPersistentManifold* shared, const btCollisionAlgorithmConstructionInfo& info,
                               const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1)
    : OwnManifoldAlgorithm(shared, info, body0, body1) {}

void TriggerOverlap::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                      const btDispatcherInfo& /*info*/, btManifoldResult* result) {
    if (!manifold || VerdictHolds(body0, body1)) return;
    result->setPersistentManifold(manifold);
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
    const Verdict verdict = Quick(*a, ta, *b, tb);
    if (verdict == Verdict::Apart) {
        MarkApart();
        return;
    }
    btVector3 onA;
    btVector3 onB;
    // Touching cores get the same point as GJK's intersecting ones below.
    if (verdict == Verdict::Unsure && SphereBoxCores(*a, ta, *b, tb, onA, onB)) {
        const btVector3 gap = onB - onA;
        const btScalar distance = gap.length();
        if (distance > margins) {
            MarkApart();
            return;
        }
        if (distance > SIMD_EPSILON) {
            depth = distance - margins;
            normal = gap / distance;
            point = onB;
        }
    } else if (verdict == Verdict::Unsure && btGjkEpaSolver2::Distance(a, ta, b, tb, guess, found)) {
        if (found.distance > margins) {
            MarkApart();
            return;
        }
        depth = found.distance - margins;
        if (found.distance > SIMD_EPSILON) normal = -found.normal;
        point = found.witnesses[1];
    }
    // Intersecting cores, or a degenerate case GJK gave up on while the boxes overlap: touching.
    MarkTouching(*result, normal, point, depth);
}

}  // namespace legion
