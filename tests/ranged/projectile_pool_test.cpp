// The pool the throwers take their projectiles from, with the game's own arrow and pilum.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/assets/asset_library.h"
#include "platform/assets/scene_director.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "units/projectile_pool.h"
#include "ranged/ranged_rig.h"
#include "units/unit_footman.h"

namespace legion {
namespace {

using test::RangedRig;

constexpr glm::vec3 kFrom{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kAway{0.0f, 1.0f, 12.0f};  // nobody there: a stray

struct PoolCase {
    std::string path;
    ProjectileTrajectory trajectory;
};

struct PoolFixture : RangedRig, ::testing::TestWithParam<PoolCase> {
    std::shared_ptr<const ObjectTemplate> Missile() { return engine.Director().Assets().Load<ObjectTemplate>(GetParam().path); }

    Projectile& Throw(const std::shared_ptr<const ObjectTemplate>& missile, const glm::vec3& to) {
        Projectile* p = ProjectilePool::Take(engine, missile);
        EXPECT_NE(p, nullptr);
        p->ExcludeID = "Archers";
        p->Trajectory = GetParam().trajectory;
        p->SetUpCurve(kFrom, to);
        return *p;
    }

    // Every position of a flight of two seconds, as bits would compare.
    std::vector<glm::vec3> Flight(Projectile& p) {
        std::vector<glm::vec3> places;
        for (int i = 0; i < 120; ++i) {
            Frames(1);
            places.push_back(p.GetTransform().Position());
        }
        return places;
    }

    // A straight shot into nothing, spent at the end of its flight.
    Projectile& Stray(const std::shared_ptr<const ObjectTemplate>& missile) {
        Projectile* p = ProjectilePool::Take(engine, missile);
        EXPECT_NE(p, nullptr);
        p->ExcludeID = "Archers";
        p->Trajectory = ProjectileTrajectory::linear;
        p->SetUpCurve(kFrom, {0.0f, 1.0f, -12.0f});
        return *p;
    }
};

TEST_P(PoolFixture, BelowTheLimitASpentStrayGoesAsItAlwaysWent) {
    auto missile = Missile();
    ASSERT_NE(missile, nullptr);
    Frames(1);
    Ref<Projectile> stray(Stray(missile));
    Seconds(Projectile::kMaxFlightSeconds + 0.5f);
    EXPECT_FALSE(stray);
    EXPECT_EQ(ProjectilePool::Find(engine)->SpareCount(*missile), 0u);
    EXPECT_EQ(ProjectilePool::Find(engine)->OutCount(*missile), 0u);
}

TEST_P(PoolFixture, AtTheLimitASpentStrayIsThrownAgainAndFliesAsAFreshCopy) {
    auto missile = Missile();
    ASSERT_NE(missile, nullptr);
    Frames(1);
    const std::vector<glm::vec3> fresh = Flight(Throw(missile, kAway));
    // The rest of the limit at once, all spent together.
    std::vector<Projectile*> strays;
    for (size_t i = 1; i < ProjectilePool::kInPlay; ++i) strays.push_back(&Stray(missile));
    Seconds(Projectile::kMaxFlightSeconds + 0.5f);
    EXPECT_FALSE(strays.back()->GetSceneObject().ActiveSelf()) << "a spent stray waits, hidden, in the pool";
    const size_t spare = ProjectilePool::Find(engine)->SpareCount(*missile);
    // A straight first throw is a stray as well.
    EXPECT_EQ(spare, ProjectilePool::kInPlay - (GetParam().trajectory == ProjectileTrajectory::linear ? 0 : 1));

    Projectile& again = Throw(missile, kAway);
    EXPECT_EQ(&again, strays.back()) << "the last spent is the next thrown";
    EXPECT_EQ(ProjectilePool::Find(engine)->SpareCount(*missile), spare - 1);
    EXPECT_EQ(Flight(again), fresh);
}

TEST_P(PoolFixture, PastTheLimitTheOldestStoppedIsTakenFromWhereItSticks) {
    auto missile = Missile();
    ASSERT_NE(missile, nullptr);
    UnitFootman& soldier = Footman({.life = 1 << 20, .position = {0.0f, 0.0f, 12.0f}});
    Frames(1);
    // Below the limit a hit takes the path with it: such a one makes way for a fresh copy.
    Ref<Projectile> pathless(Throw(missile, {0.0f, 1.0f, 12.0f}));
    Seconds(2.0f);
    ASSERT_EQ(pathless->GetSceneObject().Parent(), &soldier.GetSceneObject());
    // The rest of the limit flies on out of the level, still in flight when the next are thrown.
    for (size_t i = 1; i < ProjectilePool::kInPlay; ++i) Stray(missile);
    Frames(1);
    EXPECT_EQ(ProjectilePool::Find(engine)->OutCount(*missile), ProjectilePool::kInPlay);
    Projectile& stuck = Throw(missile, {0.0f, 1.0f, 12.0f});
    Frames(1);
    EXPECT_FALSE(pathless);
    Seconds(2.0f);
    ASSERT_EQ(stuck.GetSceneObject().Parent(), &soldier.GetSceneObject());

    Projectile& reclaimed = Throw(missile, kAway);
    EXPECT_EQ(&reclaimed, &stuck);
    EXPECT_NE(reclaimed.GetSceneObject().Parent(), &soldier.GetSceneObject());
    EXPECT_TRUE(reclaimed.IsFlying());
    // None stopped now: a fresh copy, past the limit, rather than an arrow taken from the air.
    Projectile& fresh = Throw(missile, kAway);
    EXPECT_NE(&fresh, &stuck);
    EXPECT_EQ(ProjectilePool::Find(engine)->OutCount(*missile), ProjectilePool::kInPlay + 1);
}

INSTANTIATE_TEST_SUITE_P(Pool, PoolFixture,
                         ::testing::Values(PoolCase{"prefabs/arrow.prefab.json", ProjectileTrajectory::curve},
                                           PoolCase{"prefabs/arrow.prefab.json", ProjectileTrajectory::linear},
                                           PoolCase{"prefabs/pilum.prefab.json", ProjectileTrajectory::curve}),
                         [](const auto& p) {
                             const bool arrow = p.param.path.find("arrow") != std::string::npos;
                             return std::string(arrow ? "Arrow" : "Pilum") +
                                    (p.param.trajectory == ProjectileTrajectory::curve ? "Curve" : "Straight");
                         });

TEST(ProjectilePool, ATemplateWithoutAProjectileGivesNoneAndLeavesNothing) {
    RangedRig rig;
    auto bare = RangedRig::BareProjectileTemplate(rig.engine);
    ASSERT_NE(bare, nullptr);
    AssetErrors errors;
    auto plan = ParseTemplateText(rig.engine.Director().Assets(), "prefabs/no_projectile.prefab.json",
                                  R"({"root": {"id": "p", "name": "Rock"}})", errors);
    ASSERT_NE(plan, nullptr);
    auto rock = std::make_shared<ObjectTemplate>(plan, "prefabs/no_projectile.prefab.json");
    EXPECT_EQ(ProjectilePool::Take(rig.engine, rock), nullptr);
    rig.Frames(1);
    EXPECT_EQ(test::CountRoots(rig.scene, "Rock"), 0);
}

}  // namespace
}  // namespace legion
