/*
 * Keeps, beside Bullet's hashed pair cache, a list of partners for each proxy, so that removing or
 * cleaning a proxy's pairs need not search the whole pair array. Adding and removing pairs update
 * both ends' lists. A list that is full does not grow during Link; it is marked overflowed, and
 * its proxy falls back to the full search until KeepRoom rebuilds the lists or the proxy loses all
 * its pairs.
 */
#include "platform/bullet/proxy_pair_cache.h"

#include <algorithm>

#include "platform/bullet/trigger_pair_table.h"
#include "platform/reserve_at_least.h"

namespace legion {

namespace {

// Most proxies meet a handful of others; those in a crowd get more room at the next creation.
constexpr size_t kPartnerFloor = 8;

}  // namespace

// The client object must be a btCollisionObject whose user index is its slot.
size_t ProxyPairCache::SlotOf(const btBroadphaseProxy* proxy) const {
    const int slot = static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
    return static_cast<size_t>(std::max(slot, 0));
}

// Grows both arrays together, so a slot valid in one is valid in the other. The reference holds
// only until the next growth.
std::vector<btBroadphaseProxy*>& ProxyPairCache::PartnersAt(size_t slot) {
    if (slot >= partners.size()) {
        partners.resize(slot + 1);
        overflowed.resize(slot + 1, 0);
    }
    return partners[slot];
}

// Copies the partners into scratch, so callers can change the lists while they loop. An overflowed
// list lacks some partners, so the pair array is searched instead.
void ProxyPairCache::GatherPartners(const btBroadphaseProxy* proxy) {
    const size_t slot = SlotOf(proxy);
    if (slot >= overflowed.size() || !overflowed[slot]) {
        scratch = PartnersAt(slot);
        return;
    }
    scratch.clear();
    const btBroadphasePairArray& array = getOverlappingPairArray();
    for (int i = 0; i < array.size(); ++i) {
        if (array[i].m_pProxy0 == proxy) scratch.push_back(array[i].m_pProxy1);
        if (array[i].m_pProxy1 == proxy) scratch.push_back(array[i].m_pProxy0);
    }
}

// The last partner fills the gap, so order is not kept. Finding nothing is normal for a partner
// that came after the list overflowed.
void ProxyPairCache::Unlink(const btBroadphaseProxy* from, const btBroadphaseProxy* partner) {
    std::vector<btBroadphaseProxy*>& list = PartnersAt(SlotOf(from));
    const auto it = std::find(list.begin(), list.end(), partner);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}

void ProxyPairCache::KeepRoom(size_t proxySlots) {
    if (partners.size() < proxySlots) {
        const size_t first = partners.size();
        partners.resize(proxySlots);
        overflowed.resize(proxySlots, 0);
        for (size_t i = first; i < proxySlots; ++i) partners[i].reserve(kPartnerFloor);
    }
    ReserveAtLeast(scratch, partners.size());
    // Here the lists may grow, so every pair is listed again and no slot stays overflowed.
    if (overflowCount > 0) {
        // Listed anew from the pairs, in the order they lie.
        for (std::vector<btBroadphaseProxy*>& list : partners) list.clear();
        const btBroadphasePairArray& array = getOverlappingPairArray();
        for (int i = 0; i < array.size(); ++i) {
            PartnersAt(SlotOf(array[i].m_pProxy0)).push_back(array[i].m_pProxy1);
            PartnersAt(SlotOf(array[i].m_pProxy1)).push_back(array[i].m_pProxy0);
        }
        std::fill(overflowed.begin(), overflowed.end(), 0);
        overflowCount = 0;
        crowded = true;
    }
    // Only a list more than half full needs more; most creations find none.
    if (!crowded) return;
    crowded = false;
    // Twice the present size puts a list back to at most half full: 5 partners ask for room for
    // 10.
    for (std::vector<btBroadphaseProxy*>& list : partners) ReserveAtLeast(list, std::max(kPartnerFloor, 2 * list.size()));
}

void ProxyPairCache::Link(const btBroadphaseProxy* from, btBroadphaseProxy* partner) {
    const size_t slot = SlotOf(from);
    // PartnersAt comes first because it also makes sure that overflowed has this slot.
    std::vector<btBroadphaseProxy*>& list = PartnersAt(slot);
    if (overflowed[slot]) return;
    if (list.size() == list.capacity()) {
        overflowed[slot] = 1;
        ++overflowCount;
        crowded = true;
        return;
    }
    list.push_back(partner);
    // With room for 8, the fifth partner sets this, well before the list is full.
    if (2 * list.size() > list.capacity()) crowded = true;
}

btBroadphasePair* ProxyPairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
    // The count tells a new pair from one that was already there or was filtered out; linking
    // those would list a partner twice or without a pair.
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
    // Each removal edits the list being read.
    GatherPartners(proxy);
    // removeOverlappingPair edits the partner lists through Unlink but leaves scratch alone.
    for (btBroadphaseProxy* partner : scratch) removeOverlappingPair(proxy, partner, dispatcher);
    // No pair names it now: its list is whole again.
    const size_t slot = SlotOf(proxy);
    if (slot < overflowed.size() && overflowed[slot]) {
        overflowed[slot] = 0;
        // Keeps overflowCount equal to the number of marked slots, which KeepRoom relies on to
        // skip the rebuild. crowded stays set, so the next KeepRoom still looks at the room.
        --overflowCount;
        partners[slot].clear();
    }
}

void ProxyPairCache::cleanOverlappingPair(btBroadphasePair& pair, btDispatcher* dispatcher) {
    // Comes before the base call, which destroys the pair's algorithm, so the table still sees the
    // pair whole.
    if (triggers) triggers->Forget(pair);
    btHashedOverlappingPairCache::cleanOverlappingPair(pair, dispatcher);
}

// The pairs themselves stay in the cache, so the partner lists do not change.
void ProxyPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    GatherPartners(proxy);
    for (btBroadphaseProxy* partner : scratch) {
        if (btBroadphasePair* pair = findPair(proxy, partner)) cleanOverlappingPair(*pair, dispatcher);
    }
}

}  // namespace legion
