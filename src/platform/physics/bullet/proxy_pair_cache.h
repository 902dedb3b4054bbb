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
// Proxies are known by their collision object's user index, the proxy slot. A proxy's partners
// lie in a chain of blocks from one pool that every proxy shares, so a crowded proxy takes the
// room that the others leave. The pool grows only in KeepRoom; a proxy that finds it empty in a
// step stops listing, and its pairs are found by a walk over all pairs until the next KeepRoom
// lists it anew.
class ProxyPairCache final : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    // Every pair cleaned or removed goes through here: the trigger table forgets it too.
    void cleanOverlappingPair(btBroadphasePair& pair, btDispatcher* dispatcher) override;
    void SetTriggers(TriggerPairTable& table) { triggers = &table; }

    // Called as a collider or body is created, a moment that may allocate: a chain for each of
    // the proxy slots there may be, room in the pool for the pairs to double, and the proxies
    // that stopped listing listed whole again.
    void KeepRoom(size_t proxySlots);
    // The proxy's partners, until the next call or change of pairs.
    const std::vector<btBroadphaseProxy*>& PartnersOf(const btBroadphaseProxy* proxy) {
        GatherPartners(proxy);
        return scratch;
    }
    // Proxy slots that stopped listing since the last KeepRoom (for tests).
    size_t OverflowCount() const { return overflowCount; }

private:
    static constexpr uint32_t kNone = ~uint32_t{0};
    static constexpr uint32_t kBlockEntries = 6;
    // One cache line: six partners and the links of the chain.
    struct alignas(64) Block {
        btBroadphaseProxy* entry[kBlockEntries];
        uint32_t prev;
        uint32_t next;
        uint32_t count;
    };
    struct Chain {
        uint32_t first = kNone;
        uint32_t last = kNone;
    };

    Chain& ChainAt(size_t slot);  // growing the chains to reach it
    void Link(const btBroadphaseProxy* from, btBroadphaseProxy* partner);
    void Unlink(const btBroadphaseProxy* from, const btBroadphaseProxy* partner);
    void GiveBack(uint32_t block);  // to the free blocks
    void Release(Chain& chain);
    void GrowPool(size_t blockCount);
    size_t SlotOf(const btBroadphaseProxy* proxy) const;
    // Into scratch: the proxy's partners, from its chain or, once it stopped listing, from every pair.
    void GatherPartners(const btBroadphaseProxy* proxy);

    std::vector<Chain> chains;  // by proxy slot
    std::vector<Block> blocks;
    uint32_t freeBlock = kNone;  // the free blocks, chained through next
    size_t blocksInUse = 0;
    std::vector<btBroadphaseProxy*> scratch;
    std::vector<uint8_t> overflowed;  // by proxy slot: it found the pool empty and lists only some
    size_t overflowCount = 0;
    TriggerPairTable* triggers = nullptr;
};

}  // namespace legion
