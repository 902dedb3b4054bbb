#pragma once

#include <cstdint>
#include <vector>

#include <btBulletCollisionCommon.h>

namespace legion {

class TriggerPairTable;

// Bullet's hashed pair cache that also knows each proxy's partners, so that forgetting the pairs
// of one proxy (it left the world, was filtered anew, or changed shape) costs its own pairs
// rather than a walk over every pair in the world. Detect zones switch off and grow back all
// battle long; with the walk, each switch cost the whole battle's pairs.
// Proxies are known by their collision object's user index, the proxy slot. A list never grows
// in a step: one that is full stops listing, and its proxy's pairs are found by a walk over all
// pairs until the next moment that may allocate lists it anew.
class ProxyPairCache final : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    // Every pair cleaned or removed goes through here: the trigger table forgets it too.
    void cleanOverlappingPair(btBroadphasePair& pair, btDispatcher* dispatcher) override;
    void SetTriggers(TriggerPairTable& table) { triggers = &table; }

    // Called as a collider or body is created, a moment that may allocate: a list for each of
    // the proxy slots there may be, room in every list to double, and the lists that filled up
    // made whole again.
    void KeepRoom(size_t proxySlots);
    // Proxy slots whose list filled up since the last KeepRoom (for tests).
    size_t OverflowCount() const { return overflowCount; }

private:
    std::vector<btBroadphaseProxy*>& PartnersAt(size_t slot);  // growing the lists to reach it
    void Link(const btBroadphaseProxy* from, btBroadphaseProxy* partner);
    void Unlink(const btBroadphaseProxy* from, const btBroadphaseProxy* partner);
    size_t SlotOf(const btBroadphaseProxy* proxy) const;
    // Into scratch: the proxy's partners, from its list or, once that filled up, from every pair.
    void GatherPartners(const btBroadphaseProxy* proxy);

    std::vector<std::vector<btBroadphaseProxy*>> partners;  // by proxy slot
    std::vector<btBroadphaseProxy*> scratch;
    std::vector<uint8_t> overflowed;  // by proxy slot: its list filled up and lists only some
    size_t overflowCount = 0;
    bool crowded = false;  // some partner list is more than half full
    TriggerPairTable* triggers = nullptr;
};

}  // namespace legion
