#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>

namespace legion {

// What the broadphase knows of a proxy's team: the key all its colliders share (0 when they
// share none) and whether every one of them skips that team.
struct TeamSide {
    uint32_t team = 0;
    bool skipsOwnTeam = false;

    bool operator==(const TeamSide& other) const = default;
    // The pair filter's team rule, for whole proxies.
    bool MayMeet(const TeamSide& other) const { return team == 0 || team != other.team || (!skipsOwnTeam && !other.skipsOwnTeam); }
};

// A broadphase of bounding-volume trees, one per team side: proxies whose colliders all skip
// their own team sit apart from that team's proxies, and a moved box is looked up only in the
// trees of the sides it may meet. A soldier's zones over its own ranks then cost nothing in the
// broadphase, where one tree found every ally under the zone at each move for the pair filter
// to refuse. Otherwise it follows Bullet's tree broadphase: boxes are kept with a margin and
// looked up again only when they leave it, a new proxy is looked up at once, and pairs whose
// boxes have parted are dropped (all of them at each step).
// The side of a proxy is read once, when it enters; a proxy whose colliders changed team comes
// in again (Bullet's refresh of a proxy).
class TeamBroadphase final : public btBroadphaseInterface {
public:
    using SideOf = std::function<TeamSide(const btCollisionObject&)>;

    TeamBroadphase(btOverlappingPairCache& pairCache, SideOf sideOf);
    ~TeamBroadphase() override;
    TeamBroadphase(const TeamBroadphase&) = delete;
    TeamBroadphase& operator=(const TeamBroadphase&) = delete;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return &pairs; }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return &pairs; }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void printStats() override {}

    // How many trees (team sides) there are, for tests.
    size_t SideCount() const { return sides.size(); }

private:
    struct Proxy;
    struct Side {
        TeamSide team;
        btDbvt tree;
        std::vector<uint32_t> meets;  // sides whose trees this side's boxes are looked up in
    };

    uint32_t SideIndex(const TeamSide& team);
    void FindPairs(Proxy& proxy);

    btOverlappingPairCache& pairs;
    SideOf sideOf;
    std::vector<std::unique_ptr<Side>> sides;
    btNodeStack stack;
    btAlignedObjectArray<const btDbvtNode*> rayStack;
    int nextId = 0;
    size_t proxyCount = 0;
};

}  // namespace legion
