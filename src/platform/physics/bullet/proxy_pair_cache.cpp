#include "platform/physics/bullet/proxy_pair_cache.h"

#include <algorithm>

#include "platform/physics/bullet/trigger_pair_table.h"
#include "platform/core/reserve_at_least.h"

namespace legion {

size_t ProxyPairCache::SlotOf(const btBroadphaseProxy* proxy) const {
    const int slot = static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
    return static_cast<size_t>(std::max(slot, 0));
}

ProxyPairCache::Chain& ProxyPairCache::ChainAt(size_t slot) {
    if (slot >= chains.size()) chains.resize(slot + 1);
    return chains[slot];
}

void ProxyPairCache::GatherPartners(const btBroadphaseProxy* proxy) {
    scratch.clear();
    for (uint32_t b = ChainAt(SlotOf(proxy)).first; b != kNone; b = blocks[b].next) {
        scratch.insert(scratch.end(), blocks[b].entry, blocks[b].entry + blocks[b].count);
    }
}

void ProxyPairCache::GrowPool(size_t blockCount) {
    const size_t first = blocks.size();
    if (blockCount <= first) return;
    blocks.resize(blockCount);
    // Taken from the front first, so a chain's blocks tend to lie in the order it grew.
    for (size_t i = blockCount; i-- > first;) {
        blocks[i].next = freeBlock;
        freeBlock = static_cast<uint32_t>(i);
    }
}

void ProxyPairCache::GiveBack(uint32_t block) {
    blocks[block].next = freeBlock;
    freeBlock = block;
    --blocksInUse;
}

void ProxyPairCache::Release(Chain& chain) {
    for (uint32_t b = chain.first; b != kNone;) {
        const uint32_t next = blocks[b].next;
        GiveBack(b);
        b = next;
    }
    chain = Chain{};
}

void ProxyPairCache::KeepRoom(size_t proxySlots) {
    if (chains.size() < proxySlots) chains.resize(proxySlots);
    // A proxy's partners are other proxies, so no gathering holds more than there are slots.
    ReserveAtLeast(scratch, chains.size());
    ReserveAtLeast(scratchBack, chains.size());
    const size_t pairs = static_cast<size_t>(getNumOverlappingPairs());
    // Room for the pairs (each listed on both sides) to double, and half a block more a slot.
    GrowPool(2 * std::max(blocksInUse, 2 * pairs / kBlockEntries) + chains.size() / 2 + 16);
}

uint32_t ProxyPairCache::Link(const btBroadphaseProxy* from, btBroadphaseProxy* partner) {
    const size_t slot = SlotOf(from);
    Chain& chain = ChainAt(slot);
    if (chain.last == kNone || blocks[chain.last].count == kBlockEntries) {
        // More pairs than ever before: the pool doubles, once per new peak.
        if (freeBlock == kNone) GrowPool(2 * blocks.size() + 16);
        const uint32_t b = freeBlock;
        Block& block = blocks[b];
        freeBlock = block.next;
        ++blocksInUse;
        block.prev = chain.last;
        block.next = kNone;
        block.count = 0;
        if (chain.last == kNone) {
            chain.first = b;
        } else {
            blocks[chain.last].next = b;
        }
        chain.last = b;
    }
    Block& last = blocks[chain.last];
    last.entry[last.count] = partner;
    return PlaceOf(chain.last, last.count++);
}

void ProxyPairCache::RemoveAt(Chain& chain, uint32_t place) {
    Block& last = blocks[chain.last];
    const uint32_t lastPlace = PlaceOf(chain.last, last.count - 1);
    if (place != lastPlace) {
        Block& block = blocks[place / kBlockEntries];
        const uint32_t index = place % kBlockEntries;
        block.entry[index] = last.entry[last.count - 1];
        block.back[index] = last.back[last.count - 1];
        BackAt(block.back[index]) = place;  // the moved pair's partner finds it here now
    }
    if (--last.count == 0) {
        const uint32_t emptied = chain.last;
        chain.last = last.prev;
        if (chain.last == kNone) {
            chain.first = kNone;
        } else {
            blocks[chain.last].next = kNone;
        }
        GiveBack(emptied);
    }
}

void ProxyPairCache::Unlink(const btBroadphaseProxy* from, const btBroadphaseProxy* partner) {
    Chain& chain = ChainAt(SlotOf(from));
    for (uint32_t b = chain.first; b != kNone; b = blocks[b].next) {
        const Block& block = blocks[b];
        btBroadphaseProxy* const* const end = block.entry + block.count;
        btBroadphaseProxy* const* const it = std::find(block.entry, end, partner);
        if (it == end) continue;
        const auto index = static_cast<uint32_t>(it - block.entry);
        const uint32_t back = block.back[index];
        RemoveAt(chain, PlaceOf(b, index));
        // Only entries of from's chain moved, so the partner's place of the pair holds.
        RemoveAt(ChainAt(SlotOf(partner)), back);
        return;
    }
}

btBroadphasePair* ProxyPairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
    if (getNumOverlappingPairs() > before) {
        const uint32_t inA = Link(a, b);
        const uint32_t inB = Link(b, a);
        BackAt(inA) = inB;
        BackAt(inB) = inA;
    }
    return pair;
}

void* ProxyPairCache::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* userInfo = btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
    if (getNumOverlappingPairs() < before) Unlink(a, b);
    return userInfo;
}

void ProxyPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    Chain& chain = ChainAt(SlotOf(proxy));
    scratch.clear();
    scratchBack.clear();
    for (uint32_t b = chain.first; b != kNone; b = blocks[b].next) {
        scratch.insert(scratch.end(), blocks[b].entry, blocks[b].entry + blocks[b].count);
        scratchBack.insert(scratchBack.end(), blocks[b].back, blocks[b].back + blocks[b].count);
    }
    // Every pair of it goes, so its own chain is let go at once; each partner's chain loses it
    // at the place its own entry names. Removing one moves only entries of that partner's
    // chain, none of them this proxy's, so the other places hold.
    Release(chain);
    for (size_t i = 0; i < scratch.size(); ++i) {
        const int before = getNumOverlappingPairs();
        btHashedOverlappingPairCache::removeOverlappingPair(proxy, scratch[i], dispatcher);
        if (getNumOverlappingPairs() < before) RemoveAt(ChainAt(SlotOf(scratch[i])), scratchBack[i]);
    }
}

void ProxyPairCache::cleanOverlappingPair(btBroadphasePair& pair, btDispatcher* dispatcher) {
    if (triggers) triggers->Forget(pair);
    btHashedOverlappingPairCache::cleanOverlappingPair(pair, dispatcher);
}

void ProxyPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    GatherPartners(proxy);
    for (btBroadphaseProxy* partner : scratch) {
        if (btBroadphasePair* pair = findPair(proxy, partner)) cleanOverlappingPair(*pair, dispatcher);
    }
}

// Only pairs with an algorithm hold what Bullet's tests found; the trigger table's are left be.
void ProxyPairCache::CleanTestedPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    GatherPartners(proxy);
    for (btBroadphaseProxy* partner : scratch) {
        btBroadphasePair* pair = findPair(proxy, partner);
        if (pair && pair->m_algorithm) cleanOverlappingPair(*pair, dispatcher);
    }
}

}  // namespace legion
