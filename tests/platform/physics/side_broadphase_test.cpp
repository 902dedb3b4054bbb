#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/bullet/proxy_pair_cache.h"
#include "platform/physics/bullet/side_broadphase.h"

namespace legion {
namespace {

// The broadphase on its own, over bare boxes: each box a collision object whose user index
// names its side in `sides`.
struct BroadphaseFixture : ::testing::Test {
    btHashedOverlappingPairCache pairs;
    std::map<int, ProxySide> sides;
    SideBroadphase broadphase{pairs, [this](const btCollisionObject& o) { return sides[o.getUserIndex()]; }};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btBroadphaseProxy*> proxies;

    ~BroadphaseFixture() override {
        for (btBroadphaseProxy* p : proxies) {
            if (p) broadphase.destroyProxy(p, nullptr);
        }
    }

    static btVector3 Half() { return btVector3(0.5f, 0.5f, 0.5f); }

    int Add(const btVector3& centre, const ProxySide& side = {}) {
        const int id = static_cast<int>(objects.size());
        objects.push_back(std::make_unique<btCollisionObject>());
        objects.back()->setUserIndex(id);
        sides[id] = side;
        proxies.push_back(broadphase.createProxy(centre - Half(), centre + Half(), BOX_SHAPE_PROXYTYPE, objects.back().get(),
                                                 btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter, nullptr));
        return id;
    }
    void Move(int id, const btVector3& centre) {
        broadphase.setAabb(proxies[static_cast<size_t>(id)], centre - Half(), centre + Half(), nullptr);
    }
    void Remove(int id) {
        broadphase.destroyProxy(proxies[static_cast<size_t>(id)], nullptr);
        proxies[static_cast<size_t>(id)] = nullptr;
    }
    void Step() { broadphase.calculateOverlappingPairs(nullptr); }

    static int IdOf(const btBroadphaseProxy* p) {
        return static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex();
    }
    std::set<std::pair<int, int>> Found() {
        std::set<std::pair<int, int>> out;
        btBroadphasePairArray& array = pairs.getOverlappingPairArray();
        for (int i = 0; i < array.size(); ++i) {
            const int a = IdOf(array[i].m_pProxy0);
            const int b = IdOf(array[i].m_pProxy1);
            out.insert({std::min(a, b), std::max(a, b)});
        }
        return out;
    }
};

using PairSet = std::set<std::pair<int, int>>;

TEST_F(BroadphaseFixture, PairsAppearWhenBoxesMeetAndGoWhenTheyPart) {
    const int a = Add({0, 0, 0});
    const int b = Add({3, 0, 0});
    Step();
    EXPECT_EQ(Found(), PairSet{});
    Move(b, {0.8f, 0, 0});
    Step();
    EXPECT_EQ(Found(), (PairSet{{a, b}}));
    Move(b, {1.04f, 0, 0});  // apart by less than the margin boxes are kept with
    Step();
    EXPECT_EQ(Found(), (PairSet{{a, b}}));
    Move(b, {3, 0, 0});
    Step();
    EXPECT_EQ(Found(), PairSet{});
}

struct SideCase {
    const char* name;
    ProxySide first;
    ProxySide second;
    bool pair;
};

class SidesMeet : public BroadphaseFixture, public ::testing::WithParamInterface<SideCase> {};

TEST_P(SidesMeet, AsThePairFilterWould) {
    const SideCase& c = GetParam();
    Add({0, 0, 0}, c.first);
    Add({0.5f, 0, 0}, c.second);
    // Met when the second comes in, and when it moves in after being apart.
    EXPECT_EQ(Found().size(), c.pair ? 1u : 0u);
    Move(1, {5, 0, 0});
    Step();
    Move(1, {0.2f, 0, 0});
    Step();
    EXPECT_EQ(Found().size(), c.pair ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    SideBroadphase, SidesMeet,
    ::testing::Values(SideCase{"NoTeams", {}, {}, true}, SideCase{"ZoneAndAlly", {1, true}, {1, false}, false},
                      SideCase{"AllyAndZone", {1, false}, {1, true}, false},
                      SideCase{"TwoZonesOfOneTeam", {1, true}, {1, true}, false},
                      SideCase{"ZoneAndEnemy", {1, true}, {2, false}, true},
                      SideCase{"ZonesOfTwoTeams", {1, true}, {2, true}, true},
                      SideCase{"TwoAllies", {1, false}, {1, false}, true}, SideCase{"ZoneAndNoTeam", {1, true}, {}, true},
                      SideCase{"LayersThatMeet", {0, false, 0b01, 0b10}, {0, false, 0b10, 0b00}, true},
                      SideCase{"LayersThatDoNotMeet", {0, false, 0b01, 0b01}, {0, false, 0b10, 0b10}, false},
                      SideCase{"TwoPassive", {0, false, ~0u, ~0u, true}, {0, false, ~0u, ~0u, true}, false},
                      SideCase{"PassiveAndActive", {0, false, ~0u, ~0u, true}, {}, true}),
    [](const ::testing::TestParamInfo<SideCase>& param) { return param.param.name; });

TEST_F(BroadphaseFixture, AProxyRemovedMidOverlapTakesItsPairsAndOneAddedFindsThemAtOnce) {
    const int zone = Add({0, 0, 0}, {1, true});
    const int enemy = Add({0.5f, 0, 0}, {2, false});
    const int ally = Add({-0.5f, 0, 0}, {1, false});
    EXPECT_EQ(Found(), (PairSet{{zone, enemy}, {enemy, ally}}));
    Remove(enemy);
    EXPECT_EQ(Found(), PairSet{});
    const int second = Add({0.2f, 0, 0}, {2, false});
    EXPECT_EQ(Found(), (PairSet{{zone, second}, {ally, second}}));
    EXPECT_EQ(broadphase.SideCount(), 3u);
}

TEST_F(BroadphaseFixture, QueriesSeeEverySide) {
    Add({0, 0, 0}, {1, true});
    Add({0, 0, 2}, {1, false});
    Add({0, 0, 4}, {2, false});
    Add({0, 0, 6});
    struct Collect : btBroadphaseRayCallback {
        std::set<int> seen;
        bool process(const btBroadphaseProxy* p) override {
            seen.insert(IdOf(p));
            return true;
        }
    };
    Collect ray;
    const btVector3 from(0, 0, -2);
    const btVector3 to(0, 0, 8);
    const btVector3 direction = (to - from).normalized();
    ray.m_rayDirectionInverse.setValue(1e30f, 1e30f, 1.0f / direction.z());
    ray.m_signs[0] = 0;
    ray.m_signs[1] = 0;
    ray.m_signs[2] = 0;
    ray.m_lambda_max = direction.dot(to - from);
    broadphase.rayTest(from, to, ray);
    EXPECT_EQ(ray.seen, (std::set<int>{0, 1, 2, 3}));
    Collect box;
    broadphase.aabbTest(btVector3(-1, -1, 1), btVector3(1, 1, 5), box);
    EXPECT_EQ(box.seen, (std::set<int>{1, 2}));
    btVector3 low;
    btVector3 high;
    broadphase.getBroadphaseAabb(low, high);
    EXPECT_LE(low.z(), -0.5f);
    EXPECT_GE(high.z(), 6.5f);
}

// A crowd of two teams and their zones wandering: after every step the pairs are exactly the
// boxes that overlap and whose sides may meet, give or take what boxes are kept with: the margin
// and three steps of their last move (at most 0.3 on an axis here), twice for the drift inside.
TEST_F(BroadphaseFixture, ACrowdKeepsExactlyThePairsThatMayMeet) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(0.0f, 8.0f);
    std::uniform_real_distribution<float> nudge(-0.3f, 0.3f);
    const ProxySide kinds[] = {
        {}, {1, false}, {1, true}, {2, false}, {2, true}, {0, false, ~0u, ~0u, true}, {0, false, 0b10, 0b10}};
    std::vector<btVector3> at;
    for (int i = 0; i < 70; ++i) {
        at.emplace_back(place(random), 0.0f, place(random));
        Add(at.back(), kinds[i % 7]);
    }
    for (int step = 0; step < 40; ++step) {
        for (size_t i = 0; i < at.size(); ++i) {
            at[i] += btVector3(nudge(random), 0.0f, nudge(random));
            Move(static_cast<int>(i), at[i]);
        }
        Step();
        const PairSet found = Found();
        for (size_t i = 0; i < at.size(); ++i) {
            for (size_t j = i + 1; j < at.size(); ++j) {
                const btVector3 gap = (at[i] - at[j]).absolute();
                const bool mayMeet = kinds[i % 7].MayMeet(kinds[j % 7]);
                const bool present = found.contains({static_cast<int>(i), static_cast<int>(j)});
                if (!mayMeet || std::max(gap.x(), gap.z()) > 1.0f + 4 * (0.05f + 3 * 0.3f) + 1e-4f) {
                    EXPECT_FALSE(present) << i << " " << j << " at step " << step;
                } else if (std::max(gap.x(), gap.z()) <= 1.0f) {
                    EXPECT_TRUE(present) << i << " " << j << " at step " << step;
                }
            }
        }
    }
}

// Proxies over one pair cache, each known by its slot as the physics system numbers them.
struct PairCacheFixture {
    ProxyPairCache pairs;
    SideBroadphase broadphase{pairs, [](const btCollisionObject&) { return ProxySide{}; }};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btBroadphaseProxy*> proxies;

    ~PairCacheFixture() {
        for (btBroadphaseProxy* p : proxies) {
            if (p) broadphase.destroyProxy(p, nullptr);
        }
    }
    void Add(const btVector3& centre, const btVector3& half) {
        objects.push_back(std::make_unique<btCollisionObject>());
        objects.back()->setUserIndex(static_cast<int>(objects.size()) - 1);
        proxies.push_back(broadphase.createProxy(centre - half, centre + half, BOX_SHAPE_PROXYTYPE, objects.back().get(),
                                                 btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter, nullptr));
    }
    void Remove(size_t i) {
        broadphase.destroyProxy(proxies[i], nullptr);
        proxies[i] = nullptr;
    }
    // Two long zones over each other and a row of twenty boxes apart from each other under both.
    void ZonesOverARow() {
        Add({0, 0, 0}, {20, 0.5f, 0.5f});
        Add({0, 0.2f, 0}, {20, 0.5f, 0.5f});
        for (int i = 0; i < 20; ++i) Add({static_cast<float>(i) * 1.5f - 14.0f, 0, 0}, {0.5f, 0.5f, 0.5f});
    }
};

// Two zones meet twenty-one partners each, far more than one proxy's share of the room: they
// take what the boxes leave, and every pair is forgotten as either side leaves.
TEST(ProxyPairCache, ACrowdedProxyTakesTheRoomOthersLeave) {
    PairCacheFixture f;
    f.pairs.KeepRoom(64);
    f.ZonesOverARow();
    EXPECT_EQ(f.pairs.getNumOverlappingPairs(), 41);
    f.Remove(2);  // one of the row: its pairs with both zones go
    EXPECT_EQ(f.pairs.getNumOverlappingPairs(), 39);
    f.Remove(0);  // a zone: its twenty pairs go, and its partners' lists lose it
    EXPECT_EQ(f.pairs.getNumOverlappingPairs(), 19);
    for (size_t i = 3; i < 12; ++i) f.Remove(i);
    EXPECT_EQ(f.pairs.getNumOverlappingPairs(), 10);
    f.Add({0, 0.1f, 0}, {20, 0.5f, 0.5f});  // a zone again, over the other and the ten boxes left
    EXPECT_EQ(f.pairs.getNumOverlappingPairs(), 21);
    f.Remove(1);
    EXPECT_EQ(f.pairs.getNumOverlappingPairs(), 10);
}

// With the pool too small for the step's pairs it grows there: every partner is still listed,
// and all of a proxy's pairs are forgotten when it leaves.
TEST(ProxyPairCache, AnEmptyPoolGrowsAndListsEveryPartner) {
    PairCacheFixture f;
    f.pairs.KeepRoom(4);
    const size_t room = f.pairs.PoolBlocks();
    f.ZonesOverARow();
    EXPECT_EQ(f.pairs.getNumOverlappingPairs(), 41);
    EXPECT_GT(f.pairs.PoolBlocks(), room);
    f.Remove(0);  // a zone: its twenty pairs go
    EXPECT_EQ(f.pairs.getNumOverlappingPairs(), 20);
    f.Remove(21);  // the last box
    EXPECT_EQ(f.pairs.getNumOverlappingPairs(), 19);
    f.Remove(1);  // the other zone
    EXPECT_EQ(f.pairs.getNumOverlappingPairs(), 0);
}

// A zone over the whole crowd, a little above the last.
void AddZoneOverTheCrowd(PairCacheFixture& f, int z) { f.Add({0, 0.1f * static_cast<float>(z), 0}, {6, 0.5f, 6}); }

// Each partner's list as the pair cache's own pairs say, for every proxy still there.
void ExpectPartnersAsThePairsSay(PairCacheFixture& f, const std::string& when) {
    std::vector<std::vector<btBroadphaseProxy*>> truth(f.proxies.size());
    const btBroadphasePairArray& all = f.pairs.getOverlappingPairArray();
    for (int i = 0; i < all.size(); ++i) {
        const auto a = static_cast<size_t>(static_cast<btCollisionObject*>(all[i].m_pProxy0->m_clientObject)->getUserIndex());
        const auto b = static_cast<size_t>(static_cast<btCollisionObject*>(all[i].m_pProxy1->m_clientObject)->getUserIndex());
        truth[a].push_back(all[i].m_pProxy1);
        truth[b].push_back(all[i].m_pProxy0);
    }
    for (size_t i = 0; i < f.proxies.size(); ++i) {
        if (!f.proxies[i]) continue;
        std::vector<btBroadphaseProxy*> listed = f.pairs.PartnersOf(f.proxies[i]);
        std::sort(listed.begin(), listed.end());
        std::sort(truth[i].begin(), truth[i].end());
        EXPECT_EQ(listed, truth[i]) << "proxy " << i << " " << when;
    }
}

// Zones over a crowd, every box listed in every zone: pairs leave both lists as either side
// leaves, in any order, zones and boxes mixed, and a proxy added meanwhile is listed at once.
TEST(ProxyPairCache, PartnersStayListedAsZonesAndBoxesLeaveInAnyOrder) {
    PairCacheFixture f;
    f.pairs.KeepRoom(8);
    for (int z = 0; z < 6; ++z) AddZoneOverTheCrowd(f, z);
    for (int i = 0; i < 30; ++i)
        f.Add({static_cast<float>(i % 6) * 1.5f - 4.0f, 0, static_cast<float>(i / 6) * 1.5f - 3.0f}, {0.5f, 0.5f, 0.5f});
    ExpectPartnersAsThePairsSay(f, "at first");
    const size_t order[] = {8, 2, 20, 21, 0, 35, 13, 5, 30, 9, 1, 17, 26, 3};
    for (size_t k = 0; k < std::size(order); ++k) {
        f.Remove(order[k]);
        if (k == 6) f.Add({0, 0, 0}, {10, 1, 10});  // a zone again, over what is left
        ExpectPartnersAsThePairsSay(f, "after removing " + std::to_string(order[k]));
    }
}

// A pair leaving a proxy's list is replaced by the list's last partner, as a list that swaps
// out from its end: the order the pairs are met in afterwards depends on it.
TEST(ProxyPairCache, TheLastPartnerTakesTheLeavingOnesPlace) {
    PairCacheFixture f;
    f.pairs.KeepRoom(16);
    f.Add({0, 0, 0}, {20, 0.5f, 0.5f});
    for (int i = 0; i < 9; ++i) f.Add({static_cast<float>(i) * 2.0f - 8.0f, 0, 0}, {0.5f, 0.5f, 0.5f});
    std::vector<btBroadphaseProxy*> before = f.pairs.PartnersOf(f.proxies[0]);
    ASSERT_EQ(before.size(), 9u);
    const size_t leaving = static_cast<size_t>(std::find(before.begin(), before.end(), f.proxies[3]) - before.begin());
    ASSERT_LT(leaving, before.size());
    f.Remove(3);
    before[leaving] = before.back();
    before.pop_back();
    EXPECT_EQ(f.pairs.PartnersOf(f.proxies[0]), before);
}

}  // namespace
}  // namespace legion
