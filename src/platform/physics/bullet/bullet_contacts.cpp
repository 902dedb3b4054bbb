/*
 * Decides which collider pairs may meet and reports those that do. Bullet asks the broadphase
 * filter about pairs of proxies; CollectTouching then walks the contact manifolds and the trigger
 * table and lists the touching collider pairs. DescribeContact takes a manifold index from that
 * list and works out points, normal and approach velocity for one pair. The index is a place in
 * the dispatcher's list, so it must be used before that list changes.
 */
#include <glm/geometric.hpp>

#include "platform/physics/bullet/bullet_convert.h"
#include "platform/physics/bullet/bullet_state.h"
#include "platform/physics/physics_pair_filter.h"

namespace legion {

bool BroadphaseFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    // Bullet asks again for pairs it already has whenever a box moves; keep the common case short.
    const auto* objectA = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* objectB = static_cast<const btCollisionObject*>(b->m_clientObject);
    const int singleA = objectA->getUserIndex2();
    const int singleB = objectB->getUserIndex2();
    // User index 2 holds the collider of a proxy made of exactly one, and -1 otherwise, which
    // spares the lookup of both proxies.
    if (singleA >= 0 && singleB >= 0)
        return state.filter.MayTouch(static_cast<uint32_t>(singleA), static_cast<uint32_t>(singleB));
    const BulletProxy& pa = state.ProxyOf(objectA);
    const BulletProxy& pb = state.ProxyOf(objectB);
    // One permitted pair of parts is enough to let the proxies meet, so the colliders must be
    // judged again at contact time. A proxy without parts meets nothing.
    for (const ShapePart& partA : pa.parts) {
        for (const ShapePart& partB : pb.parts) {
            if (state.filter.MayTouch(partA.collider, partB.collider)) return true;
        }
    }
    return false;
}

namespace {

PairKind KindOf(const PairFilter& filter, uint32_t a, uint32_t b) {
    return filter.IsTrigger(a) || filter.IsTrigger(b) ? PairKind::Trigger : PairKind::Contact;
}

}  // namespace

void BulletSimulation::CollectTouching(std::vector<TouchingPair>& out) const {
    const State& s = *state;
    const int count = s.dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = s.dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const int singleA = m->getBody0()->getUserIndex2();
        const int singleB = m->getBody1()->getUserIndex2();
        if (singleA >= 0 && singleB >= 0) {
            for (int k = 0; k < points; ++k) {
                // Bullet also keeps points that are still a small gap apart; only zero or negative
                // distance counts as touching. One such point settles a single pair.
                if (m->getContactPoint(k).getDistance() > 0.0f) continue;
                const auto a = static_cast<uint32_t>(singleA);
                const auto b = static_cast<uint32_t>(singleB);
                out.push_back({PairKey(a, b), static_cast<uint32_t>(i), KindOf(s.filter, a, b), false});
                break;
            }
            continue;
        }
        // With several colliders in a proxy the broadphase judged the proxies; judge each pair.
        const BulletProxy& pa = s.ProxyOf(m->getBody0());
        const BulletProxy& pb = s.ProxyOf(m->getBody1());
        uint64_t last = ~uint64_t{0};
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > 0.0f) continue;
            const uint32_t a = pa.ColliderAt(pt.m_index0);
            const uint32_t b = pb.ColliderAt(pt.m_index1);
            if (a == kNoCollider || b == kNoCollider) continue;
            const uint64_t key = PairKey(a, b);
            // Drops only repeats that follow each other: points of pairs A, A, B, A are listed as
            // A, B, A.
            if (key == last) continue;
            last = key;
            if (!s.filter.MayTouch(a, b)) continue;
            out.push_back({key, static_cast<uint32_t>(i), KindOf(s.filter, a, b), false});
        }
    }
    // Each pair is taken by value, so setting its kind leaves the trigger table as it was.
    for (TouchingPair pair : s.dispatcher.Triggers().Touching()) {
        pair.kind = KindOf(s.filter, PairFirst(pair.key), PairSecond(pair.key));
        out.push_back(pair);
    }
}

namespace {

// Dynamic bodies use the velocities Step saved before the solver changed them. A placed kinematic
// proxy uses the velocity of its own pose, since its body sits off the proxy's origin. For the
// others both steps give the same value.
glm::vec3 VelocityBeforeStep(const BulletProxy& p, bool lastStep) {
    if (p.placed && p.motion == ProxyMotion::Kinematic) return ToGlm(p.poseLinear);
    if (p.motion != ProxyMotion::Dynamic) return ToGlm(p.body->getLinearVelocity());
    return ToGlm(lastStep ? p.velocityBeforeLastStep : p.velocityBeforeStep);
}

}  // namespace

// Everything is told from the side of own: the normal points from other towards own, and the
// velocity is that of own less that of other.
void BulletSimulation::DescribeContact(uint32_t manifold, uint32_t own, uint32_t other, Contact& out) const {
    const State& s = *state;
    out.pointCount = 0;
    out.normal = glm::vec3(0.0f);
    out.relativeVelocity = glm::vec3(0.0f);
    // The outputs are zeroed first, so an index past the end reads as a contact without points.
    if (static_cast<int>(manifold) >= s.dispatcher.getNumManifolds()) return;
    const btPersistentManifold* m = s.dispatcher.getManifoldByIndexInternal(static_cast<int>(manifold));
    const BulletProxy& p0 = s.ProxyOf(m->getBody0());
    const BulletProxy& p1 = s.ProxyOf(m->getBody1());
    bool ownIsFirst = true;
    glm::vec3 normalSum(0.0f);
    for (int k = 0; k < m->getNumContacts() && out.pointCount < kMaxTouchPoints; ++k) {
        const btManifoldPoint& pt = m->getContactPoint(k);
        if (pt.getDistance() > 0.0f) continue;
        const uint32_t c0 = p0.ColliderAt(pt.m_index0);
        const uint32_t c1 = p1.ColliderAt(pt.m_index1);
        // Either collider may be on Bullet's first body, and a manifold between compounds can also
        // hold points of other pairs.
        if (c0 == own && c1 == other) {
            ownIsFirst = true;
        } else if (c0 == other && c1 == own) {
            ownIsFirst = false;
        } else {
            continue;
        }
        // Bullet's normal points from the second body towards the first.
        const glm::vec3 normal = ToGlm(pt.m_normalWorldOnB) * (ownIsFirst ? 1.0f : -1.0f);
        TouchPoint& tp = out.points[static_cast<size_t>(out.pointCount++)];
        tp.position = (ToGlm(pt.getPositionWorldOnA()) + ToGlm(pt.getPositionWorldOnB())) * 0.5f;
        tp.normal = normal;
        tp.separation = pt.getDistance();
        normalSum += normal;
    }
    if (out.pointCount == 0) return;
    // Opposite normals such as (1,0,0) and (-1,0,0) cancel out; the sum then has no direction to
    // normalise, so the normal stays zero.
    if (glm::dot(normalSum, normalSum) > 1e-12f) out.normal = glm::normalize(normalSum);
    // Of the last two steps, the one in which the two closed in faster.
    const glm::vec3 now = VelocityBeforeStep(p0, false) - VelocityBeforeStep(p1, false);
    const glm::vec3 before = VelocityBeforeStep(p0, true) - VelocityBeforeStep(p1, true);
    // The velocities below are first body less second, so the normal must point towards the first
    // body as well.
    const glm::vec3 normalOnFirst = ownIsFirst ? out.normal : -out.normal;
    // A negative product means closing in: with -6 before and 0.5 now, the earlier velocity is
    // taken. This keeps the impact speed when the solver has already stopped the bodies. A tie
    // takes the current one.
    const glm::vec3 closing = glm::dot(before, normalOnFirst) < glm::dot(now, normalOnFirst) ? before : now;
    out.relativeVelocity = ownIsFirst ? closing : -closing;
}

}  // namespace legion
