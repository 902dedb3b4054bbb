/*
 * Chooses how each broadphase pair is tested. The step's walk brings every pair to NearCallback,
 * which offers it to the trigger table first, then drops it if it has no algorithm yet and a deaf
 * proxy, and otherwise passes it to Bullet's default callback. That callback calls findAlgorithm
 * for a pair that has no algorithm, and there a convex pair with a trigger may get TriggerOverlap
 * instead of Bullet's choice.
 */
#include "platform/physics/bullet/pair_dispatcher.h"

#include <new>

#include "platform/physics/bullet/bullet_state.h"
#include "platform/physics/bullet/trigger_overlap.h"
#include "platform/physics/physics_pair_filter.h"

namespace legion {

namespace {

// Bullet starts an object's user index at -1, so an object that was never given one does not count
// as the world's.
bool IsWorldObject(const btCollisionObjectWrapper* wrapper) { return wrapper->getCollisionObject()->getUserIndex() >= 0; }

// Sphere against sphere or capsule has a closed form cheaper than GJK.
bool HasClosedForm(const btCollisionShape* a, const btCollisionShape* b) {
    const int ta = a->getShapeType();
    const int tb = b->getShapeType();
    // The pair may come in either order, so both are accepted. Two capsules answer false and, with
    // a trigger among them, go to TriggerOverlap.
    if (ta != SPHERE_SHAPE_PROXYTYPE) return tb == SPHERE_SHAPE_PROXYTYPE && ta == CAPSULE_SHAPE_PROXYTYPE;
    return tb == SPHERE_SHAPE_PROXYTYPE || tb == CAPSULE_SHAPE_PROXYTYPE;
}

bool OverlapOnly(const btCollisionShape* a, const btCollisionShape* b) {
    return a->isConvex() && b->isConvex() && !HasClosedForm(a, b);
}

}  // namespace

PairDispatcher::PairDispatcher(btCollisionConfiguration* configuration, const BulletSimulation::State& owner)
    : btCollisionDispatcher(configuration), state(owner), triggers(owner.proxies, owner.deaf) {
    // Needed for the deterministic walk, which is Bullet's own and reaches NearCallback only
    // through this setting.
    setNearCallback(&PairDispatcher::NearCallback);
}

void PairDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                               btDispatcher* dispatcher) {
    // Comes before the branch because either walk may have the table judge pairs.
    triggers.BeginStep();
    if (info.m_deterministicOverlappingPairs) {
        btCollisionDispatcher::dispatchAllCollisionPairs(pairCache, info, dispatcher);
        return;
    }
    // As Bullet's walk, which reaches the near callback through two calls by address for every
    // pair and removes none.
    btBroadphasePairArray& pairs = pairCache->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) NearCallback(pairs[i], *this, info);
}

void PairDispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto& own = static_cast<PairDispatcher&>(dispatcher);
    TriggerPairTable& table = own.triggers;
    if (table.Judges(pair, dispatcher)) {
        table.Judge(pair);
        return;
    }
    // A deaf proxy's pairs stay untested: nothing of them touches until it hears again. Going
    // deaf cleans its pairs' algorithms, so a pair with one has no deaf proxy.
    if (!pair.m_algorithm) {
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (own.state.IsDeaf(a) || own.state.IsDeaf(b)) return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

bool PairDispatcher::IsTrigger(const btCollisionObjectWrapper* wrapper) const {
    const btCollisionObject* object = wrapper->getCollisionObject();
    // A second user index of 0 or more names one collider for the whole object. Otherwise the
    // wrapper's child index picks the collider within the proxy, and a child without one is no
    // trigger.
    if (object->getUserIndex2() >= 0) return state.filter.IsTrigger(static_cast<uint32_t>(object->getUserIndex2()));
    const uint32_t collider = state.ProxyOf(object).ColliderAt(wrapper->m_index);
    return collider != kNoCollider && state.filter.IsTrigger(collider);
}

btCollisionAlgorithm* PairDispatcher::findAlgorithm(const btCollisionObjectWrapper* body0,
                                                    const btCollisionObjectWrapper* body1, btPersistentManifold* sharedManifold,
                                                    ebtDispatcherQueryType queryType) {
    // Queries keep Bullet's own algorithms: they report points.
    if (IsWorldObject(body0) && IsWorldObject(body1) && OverlapOnly(body0->getCollisionShape(), body1->getCollisionShape()) &&
        (IsTrigger(body0) || IsTrigger(body1))) {
        btCollisionAlgorithmConstructionInfo info;
        info.m_dispatcher1 = this;
        info.m_manifold = sharedManifold;
        // Bullet destroys an algorithm in place and hands its memory back to the dispatcher, so it
        // has to come from there and not from plain new.
        void* memory = allocateCollisionAlgorithm(sizeof(TriggerOverlap));
        return new (memory) TriggerOverlap(sharedManifold, info, body0, body1);
    }
    return btCollisionDispatcher::findAlgorithm(body0, body1, sharedManifold, queryType);
}

}  // namespace legion
