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
// room that the others leave. The pool grows in KeepRoom and, when a step finds more pairs than
// there ever were, doubles there (a walk over every pair for a proxy whose list had filled made
// a large march quadratic).
class ProxyPairCache final : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    // Every pair cleaned or removed goes through here: the trigger table forgets it too.
    void cleanOverlappingPair(btBroadphasePair& pair, btDispatcher* dispatcher) override;
    void SetTriggers(TriggerPairTable& table) { triggers = &table; }
    // Cleans the proxy's pairs that Bullet tests with an algorithm, keeping the trigger table's.
    void CleanTestedPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher);

    // Called as a collider or body is created, a moment that may allocate: a chain for each of
    // the proxy slots there may be, and room in the pool for the pairs to double.
    void KeepRoom(size_t proxySlots);
    // The proxy's partners, until the next call or change of pairs.
    const std::vector<btBroadphaseProxy*>& PartnersOf(const btBroadphaseProxy* proxy) {
        GatherPartners(proxy);
        return scratch;
    }
    // Blocks in the pool, free or not (for tests).
    size_t PoolBlocks() const { return blocks.size(); }

private:
    static constexpr uint32_t kNone = ~uint32_t{0};
    static constexpr uint32_t kBlockEntries = 4;
    // One cache line: four partners, where each partner lists this chain's proxy, and the links
    // of the chain. Knowing that place, a pair leaves both chains without a search of the
    // partner's: a zone switched off among hundreds of soldiers, each listed in hundreds of
    // zones, searched each of their chains in turn.
    struct alignas(64) Block {
        btBroadphaseProxy* entry[kBlockEntries];
        uint32_t back[kBlockEntries];  // the place (PlaceOf) of the same pair in the partner's chain
        uint32_t prev;
        uint32_t next;
        uint32_t count;
    };
    struct Chain {
        uint32_t first = kNone;
        uint32_t last = kNone;
    };

    static uint32_t PlaceOf(uint32_t block, uint32_t index) { return block * kBlockEntries + index; }
    uint32_t& BackAt(uint32_t place) { return blocks[place / kBlockEntries].back[place % kBlockEntries]; }

    Chain& ChainAt(size_t slot);  // growing the chains to reach it
    // Lists partner at the end of from's chain; the place it took.
    uint32_t Link(const btBroadphaseProxy* from, btBroadphaseProxy* partner);
    // Takes the pair out of both chains, found in from's.
    void Unlink(const btBroadphaseProxy* from, const btBroadphaseProxy* partner);
    // The chain's last entry takes the removed one's place, as in a list that swaps out from its end.
    void RemoveAt(Chain& chain, uint32_t place);
    void GiveBack(uint32_t block);  // to the free blocks
    void Release(Chain& chain);
    void GrowPool(size_t blockCount);
    size_t SlotOf(const btBroadphaseProxy* proxy) const;
    // Into scratch: the proxy's partners, from its chain.
    void GatherPartners(const btBroadphaseProxy* proxy);

    std::vector<Chain> chains;  // by proxy slot
    std::vector<Block> blocks;
    uint32_t freeBlock = kNone;  // the free blocks, chained through next
    size_t blocksInUse = 0;
    std::vector<btBroadphaseProxy*> scratch;
    std::vector<uint32_t> scratchBack;  // with scratch by removeOverlappingPairsContainingProxy: the backs
    TriggerPairTable* triggers = nullptr;
};

}  // namespace legion
