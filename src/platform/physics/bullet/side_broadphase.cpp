#include "platform/physics/bullet/side_broadphase.h"

#include <algorithm>
#include <utility>

#include "platform/physics/bullet/proxy_pair_cache.h"
#include "platform/core/reserve_at_least.h"

namespace legion {

namespace {

// How far a box may move before it is looked up again: Bullet's own margin for its trees.
constexpr btScalar kBoxMargin = btScalar(0.05);

// How many steps of its last move a moved box's fat box stretches ahead of it (see setAabb).
constexpr btScalar kLookAhead = btScalar(3);

// Per step, the share of a tree's leaves put back in better places (as Bullet does, 1 %).
constexpr int kOptimizePercent = 1;

}  // namespace

struct SideBroadphase::Proxy : btBroadphaseProxy {
    Proxy(const btVector3& aabbMin, const btVector3& aabbMax, void* userPtr, int group, int mask)
        : btBroadphaseProxy(aabbMin, aabbMax, userPtr, group, mask) {}

    btDbvtNode* leaf = nullptr;
    uint32_t side = 0;
    bool responds = true;     // the object has a contact response: a sweep can stop at it
    int32_t movedIndex = -1;  // in movedProxies
};

namespace {

// Every leaf a box meets becomes a pair with the box's own proxy.
struct PairReporter : btDbvt::ICollide {
    using btDbvt::ICollide::Process;

    PairReporter(btOverlappingPairCache& cache, btBroadphaseProxy& own, const btDbvtVolume* known)
        : pairs(cache), proxy(own), before(known) {}
    void Process(const btDbvtNode* leaf) {
        auto* other = static_cast<btBroadphaseProxy*>(leaf->data);
        if (other == &proxy) return;
        // Whatever met the box where it was has its pair already, or was refused; the filter's
        // verdict only changes with a proxy that comes in again.
        if (before && Intersect(leaf->volume, *before)) return;
        btBroadphaseProxy* a = &proxy;
        btBroadphaseProxy* b = other;
        // The lower id first, as Bullet's own broadphase hands them over.
        if (a->m_uniqueId > b->m_uniqueId) std::swap(a, b);
        pairs.addOverlappingPair(a, b);
    }

    btOverlappingPairCache& pairs;
    btBroadphaseProxy& proxy;
    const btDbvtVolume* before;
};

struct LeafVisitor : btDbvt::ICollide {
    using btDbvt::ICollide::Process;

    explicit LeafVisitor(btBroadphaseAabbCallback& visit, bool solid = false) : callback(visit), solidOnly(solid) {}
    void Process(const btDbvtNode* leaf) {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        if (solidOnly && !static_cast<const SideBroadphase::Proxy*>(proxy)->responds) return;
        callback.process(proxy);
    }

    btBroadphaseAabbCallback& callback;
    bool solidOnly;
};

}  // namespace

SideBroadphase::SideBroadphase(btOverlappingPairCache& pairCache, SideOf side) : pairs(pairCache), sideOf(std::move(side)) {}

SideBroadphase::~SideBroadphase() = default;

uint32_t SideBroadphase::SideIndex(const ProxySide& kind) {
    for (uint32_t i = 0; i < sides.size(); ++i) {
        if (sides[i]->kind == kind) return i;
    }
    const auto added = static_cast<uint32_t>(sides.size());
    sides.push_back(std::make_unique<Side>());
    sides.back()->kind = kind;
    for (uint32_t i = 0; i <= added; ++i) {
        if (!kind.MayMeet(sides[i]->kind)) continue;
        sides[i]->meets.push_back(added);
        if (i != added) sides[added]->meets.push_back(i);
    }
    return added;
}

void SideBroadphase::FindPairs(Proxy& proxy, const btDbvtVolume* before) {
    PairReporter reporter(pairs, proxy, before);
    const btDbvtVolume volume = proxy.leaf->volume;
    for (uint32_t index : sides[proxy.side]->meets) {
        const btDbvt& tree = sides[index]->tree;
        tree.collideTVNoStackAlloc(tree.m_root, volume, stack, reporter);
    }
}

btBroadphaseProxy* SideBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int /*shapeType*/,
                                               void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                               btDispatcher* /*dispatcher*/) {
    auto* proxy = new Proxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    proxy->m_uniqueId = ++nextId;
    proxy->side = userPtr ? SideIndex(sideOf(*static_cast<const btCollisionObject*>(userPtr))) : SideIndex(ProxySide{});
    proxy->leaf = sides[proxy->side]->tree.insert(btDbvtVolume::FromMM(aabbMin, aabbMax), proxy);
    proxy->responds = !userPtr || static_cast<const btCollisionObject*>(userPtr)->hasContactResponse();
    if (proxy->responds) ++sides[proxy->side]->responding;
    ++proxyCount;
    FindPairs(*proxy, nullptr);
    return proxy;
}

void SideBroadphase::KeepRoom(size_t proxySlots) {
    ReserveAtLeast(movedProxies, proxySlots);
    ReserveAtLeast(parted, 2 * static_cast<size_t>(pairs.getNumOverlappingPairs()) + proxySlots);
}

void SideBroadphase::NoteMoved(Proxy& proxy) {
    if (proxy.movedIndex >= 0) return;
    proxy.movedIndex = static_cast<int32_t>(movedProxies.size());
    movedProxies.push_back(&proxy);
}

void SideBroadphase::DropMoved(Proxy& proxy) {
    if (proxy.movedIndex < 0) return;
    Proxy* last = movedProxies.back();
    movedProxies[static_cast<size_t>(proxy.movedIndex)] = last;
    last->movedIndex = proxy.movedIndex;
    movedProxies.pop_back();
    proxy.movedIndex = -1;
}

void SideBroadphase::destroyProxy(btBroadphaseProxy* base, btDispatcher* dispatcher) {
    auto* proxy = static_cast<Proxy*>(base);
    DropMoved(*proxy);
    sides[proxy->side]->tree.remove(proxy->leaf);
    if (proxy->responds) --sides[proxy->side]->responding;
    pairs.removeOverlappingPairsContainingProxy(proxy, dispatcher);
    delete proxy;
    --proxyCount;
    // Ids start again in an empty world, so that a level played again pairs as the first time.
    if (proxyCount == 0) nextId = 0;
}

void SideBroadphase::setAabb(btBroadphaseProxy* base, const btVector3& aabbMin, const btVector3& aabbMax,
                             btDispatcher* /*dispatcher*/) {
    auto* proxy = static_cast<Proxy*>(base);
    // A box that left its fat box gets a new one stretched the way it went, by kLookAhead steps
    // of that way: one moving steadily (a marching soldier, 0.16 m a step) is looked up again
    // every few steps instead of at every one, and meets its pairs a little earlier.
    const btVector3 ahead = ((aabbMin + aabbMax) - (proxy->m_aabbMin + proxy->m_aabbMax)) * (btScalar(0.5) * kLookAhead);
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
    const btDbvtVolume before = proxy->leaf->volume;
    // Within its fat box a box can meet nothing new: whatever came closer moved, and looked.
    if (!sides[proxy->side]->tree.update(proxy->leaf, volume, ahead, kBoxMargin)) return;
    if (partnerLists) NoteMoved(*proxy);
    FindPairs(*proxy, &before);
}

void SideBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

void SideBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                             const btVector3& aabbMin, const btVector3& aabbMax) {
    LeafVisitor visitor(rayCallback, sweepsSolidOnly);
    for (const std::unique_ptr<Side>& side : sides) {
        if (sweepsSolidOnly && side->responding == 0) continue;
        side->tree.rayTestInternal(side->tree.m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse, rayCallback.m_signs,
                                   rayCallback.m_lambda_max, aabbMin, aabbMax, rayStack, visitor);
    }
}

void SideBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    LeafVisitor visitor(callback);
    const btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
    for (const std::unique_ptr<Side>& side : sides) side->tree.collideTVNoStackAlloc(side->tree.m_root, volume, stack, visitor);
}

void SideBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    for (const std::unique_ptr<Side>& side : sides) {
        side->tree.optimizeIncremental(1 + side->tree.m_leaves * kOptimizePercent / 100);
    }
    // A removal moves the last pair into the slot removed.
    btBroadphasePairArray& array = pairs.getOverlappingPairArray();
    auto apart = [&array](int i) {
        const auto* a = static_cast<const Proxy*>(array[i].m_pProxy0);
        const auto* b = static_cast<const Proxy*>(array[i].m_pProxy1);
        return !Intersect(a->leaf->volume, b->leaf->volume);
    };
    if (!partnerLists) {
        for (int i = 0; i < array.size();) {
            if (apart(i)) {
                pairs.removeOverlappingPair(array[i].m_pProxy0, array[i].m_pProxy1, dispatcher);
            } else {
                ++i;
            }
        }
        return;
    }
    // Only a pair with a fat box changed since the last look can have parted: those are found
    // from the partners of the moved proxies. The walk over every pair is then done at their
    // places alone, in order, each place looked at again while a removal brings a pair to it,
    // which leaves the pair array as the whole walk does (the solver meets contacts in its order).
    parted.clear();
    for (Proxy* proxy : movedProxies) {
        proxy->movedIndex = -1;
        for (btBroadphaseProxy* partner : partnerLists->PartnersOf(proxy)) {
            if (Intersect(proxy->leaf->volume, static_cast<const Proxy*>(partner)->leaf->volume)) continue;
            if (const btBroadphasePair* pair = pairs.findPair(proxy, partner)) {
                parted.push_back(static_cast<int>(pair - &array[0]));
            }
        }
    }
    movedProxies.clear();
    std::sort(parted.begin(), parted.end());
    parted.erase(std::unique(parted.begin(), parted.end()), parted.end());
    for (const int place : parted) {
        while (place < array.size() && apart(place)) {
            pairs.removeOverlappingPair(array[place].m_pProxy0, array[place].m_pProxy1, dispatcher);
        }
    }
}

void SideBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    bool any = false;
    btDbvtVolume bounds = btDbvtVolume::FromCR(btVector3(0, 0, 0), 0);
    for (const std::unique_ptr<Side>& side : sides) {
        if (side->tree.empty()) continue;
        if (any) {
            Merge(bounds, side->tree.m_root->volume, bounds);
        } else {
            bounds = side->tree.m_root->volume;
            any = true;
        }
    }
    aabbMin = bounds.Mins();
    aabbMax = bounds.Maxs();
}

}  // namespace legion
