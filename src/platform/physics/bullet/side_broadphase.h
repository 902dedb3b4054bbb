#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>

namespace legion {

class ProxyPairCache;

// What the broadphase knows of a proxy, from the pair filter's rules over its colliders: the
// team key all of them share (0 when they share none) and whether every one skips that team;
// the layers they are on and the layers those meet; and whether all of them are passive (solid,
// on no dynamic body), as two passive proxies never pair.
struct ProxySide {
    uint32_t team = 0;
    bool skipsOwnTeam = false;
    uint32_t layers = ~0u;
    uint32_t meets = ~0u;
    bool passive = false;

    bool operator==(const ProxySide& other) const = default;
    bool MayMeet(const ProxySide& other) const {
        const bool teams = team == 0 || team != other.team || (!skipsOwnTeam && !other.skipsOwnTeam);
        const bool layersMeet = (layers & other.meets) != 0 || (other.layers & meets) != 0;
        return teams && layersMeet && !(passive && other.passive);
    }
};

// A broadphase of bounding-volume trees, one per side: a moved box is looked up only in the
// trees of the sides it may meet. A soldier's zones over its own ranks, and soldiers passing
// each other or the ground, then cost nothing in the broadphase, where one tree found every
// ally under a zone at each move, and every neighbour, for the pair filter to refuse.
// Otherwise it follows Bullet's tree broadphase: each box is kept in the tree as a fat bounding
// box, with a margin, and looked up again only when it leaves its fat box (then only for what
// the old fat box did not meet), a new proxy is
// looked up at once, and pairs whose boxes have parted are dropped at each step.
// The side of a proxy is read once, when it enters; a proxy whose colliders changed team,
// layer or motion comes in again (Bullet's refresh of a proxy), as do all of them when the
// layers that meet change.
class SideBroadphase final : public btBroadphaseInterface {
public:
    using SideOf = std::function<ProxySide(const btCollisionObject&)>;

    SideBroadphase(btOverlappingPairCache& pairCache, SideOf sideOf);
    ~SideBroadphase() override;
    SideBroadphase(const SideBroadphase&) = delete;
    SideBroadphase& operator=(const SideBroadphase&) = delete;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return &pairs; }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return &pairs; }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void printStats() override {}

    // How many trees (sides) there are, for tests.
    size_t SideCount() const { return sides.size(); }

    // With each proxy's partners known, the step looks for parted pairs only among those of the
    // proxies whose fat boxes changed since it last looked (see calculateOverlappingPairs). Set
    // before any proxy moves.
    void ListPartnersWith(ProxyPairCache& cache) { partnerLists = &cache; }
    // A moment that may allocate: room for every proxy slot to move, and for twice the pairs to part.
    void KeepRoom(size_t proxySlots);
    // While set, rays and sweeps meet only objects with a contact response. The world's own
    // sweeps (a fast body's step) set it: they drop every other hit, and a soldier's zones
    // cover hundreds of others, each a convex cast for nothing. Queries leave it unset.
    void SetSweepsSolidOnly(bool solidOnly) { sweepsSolidOnly = solidOnly; }

    struct Proxy;

private:
    struct Side {
        ProxySide kind;
        btDbvt tree;
        int responding = 0;           // proxies in the tree with a contact response
        std::vector<uint32_t> meets;  // sides whose trees this side's boxes are looked up in
    };

    uint32_t SideIndex(const ProxySide& kind);
    // Pairs the proxy's box makes, leaving out what already met it in its box before, if given.
    void FindPairs(Proxy& proxy, const btDbvtVolume* before);

    void NoteMoved(Proxy& proxy);
    void DropMoved(Proxy& proxy);

    btOverlappingPairCache& pairs;
    ProxyPairCache* partnerLists = nullptr;
    bool sweepsSolidOnly = false;
    std::vector<Proxy*> movedProxies;  // fat boxes changed since the last look for parted pairs
    std::vector<int> parted;           // places of parted pairs in the pair array
    SideOf sideOf;
    std::vector<std::unique_ptr<Side>> sides;
    btNodeStack stack;
    btAlignedObjectArray<const btDbvtNode*> rayStack;
    int nextId = 0;
    size_t proxyCount = 0;
};

}  // namespace legion
