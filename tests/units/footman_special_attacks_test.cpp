/*
 * Checks two delayed attacks of the footman, the thrown pilum and the pike sweep. Both are started
 * by one call and take effect only after a wait, so the tests look once before that moment and
 * once after it. The pilum tests change or remove the target during the wait, and the sweep runs
 * over a table of soldiers at different distances and on different sides.
 */
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/core/time.h"
#include "ranged/ranged_rig.h"

namespace legion {
namespace {

using test::CountRoots;
using test::RangedRig;

// RangedRig is a base class, so its engine and scene exist before the two soldiers are created as
// members. The archer's detect radius of 1 keeps it from noticing the thrower 10 units away.
struct PilumFixture : RangedRig, ::testing::Test {
    UnitFootman& thrower = Footman({.name = "Thrower"});
    UnitArcher& target = Archer({.position = {0.0f, 0.0f, 10.0f}, .detectRadius = 1.0f});

    PilumFixture() {
        thrower.pilumProjectile = BareProjectileTemplate(engine);
        thrower.SwitchPilum(true);
    }
};

TEST_F(PilumFixture, LeavesTheHandHalfARealSecondLaterAtWhereTheTargetThenStands) {
    // At a tenth of normal speed, half a second of game time would take 5 real seconds, so a throw
    // within 31 frames proves that the wait runs in real time.
    engine.GetTime().SetTimeScale(0.1f);
    thrower.PilumThrow(target);
    EXPECT_TRUE(thrower.shield->ActiveSelf());
    Frames(24);  // 0.4 real seconds, 0.04 of game time
    EXPECT_EQ(CountRoots(scene, "Bare"), 0);
    EXPECT_TRUE(thrower.pilum->ActiveSelf());
    // Moved after the throw was ordered but before the pilum leaves, so the aim shows which of the
    // two positions was used.
    target.GetTransform().SetPosition({4.0f, 0.0f, 10.0f});
    // Together 31 frames make about 0.52 real seconds, just past the half second.
    Frames(7);
    SceneObject* shot = scene.FindRoot("Bare");
    ASSERT_NE(shot, nullptr);
    EXPECT_FALSE(thrower.pilum->ActiveSelf());
    Projectile* pilum = shot->GetComponent<Projectile>();
    EXPECT_EQ(pilum->ExcludeID, thrower.GroupID());
    EXPECT_EQ(pilum->Trajectory, ProjectileTrajectory::curve);
    // Both the hand and the aim point are at height 1, so the expected direction is level.
    const glm::vec3 aim = glm::normalize(glm::vec3(4.0f, 1.0f, 10.0f) - glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_NEAR(glm::dot(pilum->GetTransform().Forward(), aim), 1.0f, 1e-4f);
    EXPECT_EQ(CountRoots(scene, "Bare"), 1);
}

TEST_F(PilumFixture, ATargetWhoseObjectIsGoneGetsNoPilum) {
    thrower.PilumThrow(target);
    Destroy(target.GetSceneObject());
    // Twice the length of the wait, so a late throw would be caught.
    Seconds(1.0f);
    EXPECT_EQ(CountRoots(scene, "Bare"), 0);
}

// What stands in front of a pike sweep, and whether it is struck.
struct PikeCase {
    std::string name;
    float distance;
    std::string group;
    bool defending;
    // Struck means losing exactly one of two lives, so a sweep that hits twice fails too.
    bool struck;
};

struct PikeSweep : RangedRig, ::testing::TestWithParam<PikeCase> {};

TEST_P(PikeSweep, StrikesTheFirstSoldierAheadWithinReach) {
    const PikeCase& c = GetParam();
    UnitFootman& pikeman = Footman({.name = "Pikeman"});
    UnitFootman& other = Footman({.name = "Other", .group = c.group, .life = 2, .position = {0.0f, 0.0f, c.distance}});
    other.defenceMode = c.defending;
    Frames(1);
    pikeman.PikeAttack();
    // The checks at 0.15 and 0.25 seconds bracket the blow, due at 0.2.
    Seconds(0.15f);
    EXPECT_EQ(other.life, 2) << "not before a fifth of a second";
    Seconds(0.1f);
    EXPECT_EQ(other.life, c.struck ? 1 : 2);
}

// Neither defence nor being on the same side protects from the sweep. A soldier already
// overlapping its start, at 0.2, is passed over, and one at 7 is too far away.
INSTANTIATE_TEST_SUITE_P(Footman, PikeSweep,
                         ::testing::Values(PikeCase{"Enemy", 3.0f, "Enemy", false, true},
                                           PikeCase{"Defending", 3.0f, "Enemy", true, true},
                                           PikeCase{"OwnSide", 3.0f, "Legion", false, true},
                                           PikeCase{"OverlappingAtTheStart", 0.2f, "Enemy", false, false},
                                           PikeCase{"OutOfReach", 7.0f, "Enemy", false, false}),
                         [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace legion
