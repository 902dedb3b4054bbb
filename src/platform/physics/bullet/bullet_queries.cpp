/*
 * Answers ray casts, sphere casts and sphere overlaps against the Bullet world, naming hits by
 * collider. Each query first brings back the parked proxies it could match and refits stale boxes,
 * as Bullet would otherwise miss them or search old places. A shared rule then judges twice: whole
 * proxies before the exact test, and the single collider of each hit after it. Casts keep the
 * nearest hit, while overlaps gather each distinct collider.
 */
#include <algorithm>

#include "platform/physics/bullet/bullet_convert.h"
#include "platform/physics/bullet/bullet_state.h"
#include "platform/physics/physics_pair_filter.h"

namespace legion {

namespace {

// What a query asks of the colliders it meets.
struct QueryRule {
    const BulletSimulation::State& state;
    uint32_t layerMask;
    TriggerHits triggers;
    // A view, not a copy: the list behind it must outlive the rule, and Matches finds nothing
    // reliably unless it is in order.
    std::span<const uint32_t> passOver;  // sorted

    // The coarse test: one matching part lets the whole proxy through, and Collider later refuses
    // hits on its other parts. Deaf proxies are left out here, before any shape is tested.
    bool AnyMatch(const btBroadphaseProxy* proxy) const {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (state.IsDeaf(object)) return false;
        const BulletProxy& p = state.ProxyOf(object);
        for (const ShapePart& part : p.parts) {
            if (Matches(part.collider)) return true;
        }
        return false;
    }

    // Gives kNoCollider both when the hit names no part and when the rule refuses the part, so
    // callers need one check.
    uint32_t Collider(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info) const {
        // Bullet names a compound's child in the triangle index of the shape info.
        const uint32_t c = state.ProxyOf(object).ColliderAt(info ? info->m_triangleIndex : -1);
        return c != kNoCollider && Matches(c) ? c : kNoCollider;
    }

    bool Matches(uint32_t collider) const {
        if (!state.filter.MatchesQuery(collider, layerMask, triggers)) return false;
        return !std::binary_search(passOver.begin(), passOver.end(), collider);
    }
};

struct RayCallback final : btCollisionWorld::RayResultCallback {
    explicit RayCallback(const QueryRule& queryRule) : rule(queryRule) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return rule.AnyMatch(proxy); }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const uint32_t c = rule.Collider(r.m_collisionObject, r.m_localShapeInfo);
        // A refused collider leaves the fraction alone, so it does not hide what lies behind it.
        // With 0.4 as the nearest so far, a hit at 0.6 is dropped and 0.4 is returned again.
        if (c == kNoCollider || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        // Bullet may give the normal in the object's frame; the object's rotation turns it into
        // world space.
        normal =
            normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

    const QueryRule& rule;
    uint32_t collider = kNoCollider;
    btVector3 normal{0, 0, 0};
};

struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    explicit SweepCallback(const QueryRule& queryRule) : rule(queryRule) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return rule.AnyMatch(proxy); }

    // Keeps the nearest accepted hit as the ray does, and the contact point too, which the
    // sphere's path alone would not give.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const uint32_t c = rule.Collider(r.m_hitCollisionObject, r.m_localShapeInfo);
        if (c == kNoCollider || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        point = r.m_hitPointLocal;  // Bullet hands the world point under this name
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

    const QueryRule& rule;
    uint32_t collider = kNoCollider;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
};

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const QueryRule& queryRule, const btCollisionObject& probeObject, std::vector<uint32_t>& found)
        : rule(queryRule), probe(probeObject), out(found) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return rule.AnyMatch(proxy); }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // A positive distance is a gap between the shapes, not an overlap.
        if (cp.getDistance() > 0.0f) return 0.0f;
        // The probe can come on either side of the pair, so it is told by its address; the other
        // side supplies the object and the child index.
        const bool probeFirst = w0->getCollisionObject() == &probe;
        const btCollisionObject* object = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        btCollisionWorld::LocalShapeInfo info{-1, probeFirst ? index1 : index0};
        const uint32_t c = rule.Collider(object, &info);
        // Several points or children can name one collider, so this query's finds are searched
        // first. Earlier entries are not: with 7 already in the list, touching 7 gives 7, 7.
        if (c != kNoCollider && std::find(out.begin() + static_cast<std::ptrdiff_t>(firstNew), out.end(), c) == out.end()) {
            out.push_back(c);
        }
        return 0.0f;
    }

    const QueryRule& rule;
    const btCollisionObject& probe;
    std::vector<uint32_t>& out;
    // Reads out, so it must stay declared after it: members are initialised in order of
    // declaration.
    size_t firstNew = out.size();
};

// Tests a temporary sphere that is never added to the world, so no other query or step can meet
// it. Finds are appended to out.
void Overlap(BulletSimulation::State& s, const QueryRule& rule, const glm::vec3& center, float radius,
             std::vector<uint32_t>& out) {
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(ToBullet(center, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)));
    OverlapCallback callback(rule, probe, out);
    s.world.contactTest(&probe, callback);
}

}  // namespace

bool BulletSimulation::CastRay(const glm::vec3& from, const glm::vec3& to, uint32_t layerMask, TriggerHits triggers,
                               RawHit& hit) const {
    state->ReturnForQuery(layerMask, triggers);
    state->RefreshBoxes();
    const QueryRule rule{*state, layerMask, triggers, {}};
    RayCallback callback(rule);
    state->world.rayTest(ToBullet(from), ToBullet(to), callback);
    // On a miss hit is left untouched, so callers must go by the return value.
    if (callback.collider == kNoCollider) return false;
    hit.collider = callback.collider;
    hit.fraction = callback.m_closestHitFraction;
    // The fraction is a share of the way, not a distance: from x = 0 to x = 10, 0.25 gives x =
    // 2.5.
    hit.point = from + (to - from) * hit.fraction;
    hit.normal = ToGlm(callback.normal.safeNormalize());
    return true;
}

bool BulletSimulation::CastSphere(const glm::vec3& from, const glm::vec3& to, float radius, uint32_t layerMask,
                                  TriggerHits triggers, RawHit& hit) const {
    state->ReturnForQuery(layerMask, triggers);
    state->RefreshBoxes();
    // Colliders the sphere already touches at the start are passed over, so the cast reports what
    // lies ahead. Starting against collider 4 with 9 further on, the hit is 9.
    std::vector<uint32_t> atStart;
    Overlap(*state, QueryRule{*state, layerMask, triggers, {}}, from, radius, atStart);
    // Overlap lists colliders in the order met, but Matches looks them up by binary search.
    std::sort(atStart.begin(), atStart.end());
    const QueryRule rule{*state, layerMask, triggers, atStart};
    btSphereShape sphere(radius);
    SweepCallback callback(rule);
    const glm::quat still(1.0f, 0.0f, 0.0f, 0.0f);
    state->world.convexSweepTest(&sphere, ToBullet(from, still), ToBullet(to, still), callback);
    if (callback.collider == kNoCollider) return false;
    hit.collider = callback.collider;
    hit.fraction = callback.m_closestHitFraction;
    // Taken from the callback, as the sphere touches at its surface; the fraction places only its
    // centre.
    hit.point = ToGlm(callback.point);
    hit.normal = ToGlm(callback.normal.safeNormalize());
    return true;
}

// Adds to colliders without clearing it, so one list can gather several queries.
void BulletSimulation::FindSphereOverlaps(const glm::vec3& center, float radius, uint32_t layerMask, TriggerHits triggers,
                                          std::vector<uint32_t>& colliders) const {
    state->ReturnForQuery(layerMask, triggers);
    state->RefreshBoxes();
    Overlap(*state, QueryRule{*state, layerMask, triggers, {}}, center, radius, colliders);
}

}  // namespace legion
