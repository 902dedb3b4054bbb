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
    if (slot >= chains.size()) {
        chains.resize(slot + 1);
        overflowed.resize(slot + 1, 0);
    }
    return chains[slot];
}

void ProxyPairCache::GatherPartners(const btBroadphaseProxy* proxy) {
    const size_t slot = SlotOf(proxy);
    scratch.clear();
    if (slot >= overflowed.size() || !overflowed[slot]) {
        for (uint32_t b = ChainAt(slot).first; b != kNone; b = blocks[b].next) {
            scratch.insert(scratch.end(), blocks[b].entry, blocks[b].entry + blocks[b].count);
        }
        return;
    }
    const btBroadphasePairArray& array = getOverlappingPairArray();
    for (int i = 0; i < array.size(); ++i) {
        if (array[i].m_pProxy0 == proxy) scratch.push_back(array[i].m_pProxy1);
        if (array[i].m_pProxy1 == proxy) scratch.push_back(array[i].m_pProxy0);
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
    if (chains.size() < proxySlots) {
        chains.resize(proxySlots);
        overflowed.resize(proxySlots, 0);
    }
    // A proxy's partners are other proxies, so no gathering holds more than there are slots.
    ReserveAtLeast(scratch, chains.size());
    const size_t pairs = static_cast<size_t>(getNumOverlappingPairs());
    // Room for the pairs (each listed on both sides) to double, and half a block more a slot.
    GrowPool(2 * std::max(blocksInUse, 2 * pairs / kBlockEntries) + chains.size() / 2 + 16);
    if (overflowCount == 0) return;
    // Listed anew from the pairs, in the order they lie.
    for (Chain& chain : chains) Release(chain);
    std::fill(overflowed.begin(), overflowed.end(), 0);
    overflowCount = 0;
    const btBroadphasePairArray& array = getOverlappingPairArray();
    for (int i = 0; i < array.size(); ++i) {
        Link(array[i].m_pProxy0, array[i].m_pProxy1);
        Link(array[i].m_pProxy1, array[i].m_pProxy0);
    }
}

void ProxyPairCache::Link(const btBroadphaseProxy* from, btBroadphaseProxy* partner) {
    const size_t slot = SlotOf(from);
    Chain& chain = ChainAt(slot);
    if (overflowed[slot]) return;
    if (chain.last == kNone || blocks[chain.last].count == kBlockEntries) {
        if (freeBlock == kNone) {
            overflowed[slot] = 1;
            ++overflowCount;
            return;
        }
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
    last.entry[last.count++] = partner;
}

// The last partner listed takes the removed one's place, as in a list that swaps out from its end.
void ProxyPairCache::Unlink(const btBroadphaseProxy* from, const btBroadphaseProxy* partner) {
    Chain& chain = ChainAt(SlotOf(from));
    for (uint32_t b = chain.first; b != kNone; b = blocks[b].next) {
        Block& block = blocks[b];
        btBroadphaseProxy** const end = block.entry + block.count;
        btBroadphaseProxy** const it = std::find(block.entry, end, partner);
        if (it == end) continue;
        Block& last = blocks[chain.last];
        *it = last.entry[--last.count];
        if (last.count == 0) {
            const uint32_t emptied = chain.last;
            chain.last = last.prev;
            if (chain.last == kNone) {
                chain.first = kNone;
            } else {
                blocks[chain.last].next = kNone;
            }
            GiveBack(emptied);
        }
        return;
    }
}

btBroadphasePair* ProxyPairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
    if (getNumOverlappingPairs() > before) {
        Link(a, b);
        Link(b, a);
    }
    return pair;
}

void* ProxyPairCache::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* userInfo = btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
    if (getNumOverlappingPairs() < before) {
        Unlink(a, b);
        Unlink(b, a);
    }
    return userInfo;
}

void ProxyPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    GatherPartners(proxy);
    // Every pair of it goes, so its own chain is let go at once rather than searched for each
    // partner in turn (a detect zone's has dozens); only the partners' chains lose it one by one.
    const size_t slot = SlotOf(proxy);
    Release(ChainAt(slot));
    for (btBroadphaseProxy* partner : scratch) removeOverlappingPair(proxy, partner, dispatcher);
    // No pair names it now: it may list again.
    if (overflowed[slot]) {
        overflowed[slot] = 0;
        --overflowCount;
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

}  // namespace legion
