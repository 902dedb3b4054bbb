/*
 * Checks how an archer picks, keeps and loses a target, and what has to hold before an arrow
 * leaves. A soldier overlapping its detect zone is taken within a frame or two. That shows on the
 * soldier too, in the targeted count and in a listener on OnDie, which tells the tests whether a
 * target was properly let go. Shooting needs a GroupShootLogic besides a target, since the signal
 * to shoot comes from the group.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/services/audio.h"
#include "ranged/ranged_rig.h"
#include "sounds/game_sounds.h"

namespace legion {
namespace {

using test::CountRoots;
using test::RangedRig;

// An archer at the origin with a detect sphere of radius 10; soldiers of the legion around it.
struct ArcherFixture : RangedRig, ::testing::Test {
    // Made by the rig, which as a base class is complete before this member is set up.
    UnitArcher& archer = Archer();

    UnitFootman& Soldier(const std::string& name, const glm::vec3& position) {
        return Footman({.name = name, .group = "Legion", .position = position});
    }
};

TEST_F(ArcherFixture, TheRangeIsTheDetectSpheresRadius) {
    Frames(1);
    EXPECT_FLOAT_EQ(archer.detectionRange, 10.0f);
}

struct CountCase {
    int count;
    bool taken;
};

struct CrowdedSoldier : ArcherFixture, ::testing::WithParamInterface<CountCase> {};

// The count is how many already aim at the soldier. With 1 the archer joins in and makes it 2;
// with 2 it stays away and the count is left as it was. The count has to be set before the first
// frame, ahead of the archer's choice.
TEST_P(CrowdedSoldier, TwoAttackersAreEnough) {
    UnitFootman& soldier = Soldier("Soldier", {0.0f, 0.0f, 5.0f});
    soldier.SetTargetedCount(GetParam().count);
    Frames(2);
    EXPECT_EQ(archer.TargetUnit() == &soldier, GetParam().taken);
    EXPECT_EQ(soldier.TargetedCount(), GetParam().count + (GetParam().taken ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Archer, CrowdedSoldier, ::testing::Values(CountCase{1, true}, CountCase{2, false}),
                         [](const auto& p) { return "Count" + std::to_string(p.param.count); });

struct EscapeCase {
    std::string name;
    float distance;
    bool escapes;
};

struct TargetMovesAway : ArcherFixture, ::testing::WithParamInterface<EscapeCase> {};

TEST_P(TargetMovesAway, EscapesOnlyBeyondTheRange) {
    UnitFootman& soldier = Soldier("Soldier", {0.0f, 0.0f, 5.0f});
    Frames(2);
    ASSERT_EQ(archer.TargetUnit(), &soldier);
    soldier.GetTransform().SetPosition({0.0f, 0.0f, GetParam().distance});
    Frames(3);
    EXPECT_EQ(archer.TargetUnit() == nullptr, GetParam().escapes);
    EXPECT_EQ(soldier.TargetedCount(), GetParam().escapes ? 0 : 1);
    // Count() is the number of listeners, not of deaths: the archer listens for its target's death
    // while it has one, and must be gone from the list after an escape.
    EXPECT_EQ(soldier.OnDie.Count(), GetParam().escapes ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Archer, TargetMovesAway,
                         // The capsule (radius 0.5) still reaches the sphere of radius 10 up to
                         // about 10.5 away: the measure that took the target keeps it.
                         ::testing::Values(EscapeCase{"AtTheRange", 10.0f, false},
                                           EscapeCase{"ItsCapsuleStillInTheSphere", 10.3f, false},
                                           EscapeCase{"ItsCapsuleOutOfTheSphere", 11.0f, true}),
                         [](const auto& p) { return p.param.name; });

// A soldier standing at the edge of the sphere is taken once and kept, not taken and dropped
// every few frames.
TEST_F(ArcherFixture, ASoldierAtTheEdgeIsTakenOnceAndKept) {
    int taken = 0;
    const Unit* last = nullptr;
    UnitFootman& soldier = Soldier("Edge", {0.0f, 0.0f, 10.3f});
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        // Counts the frames on which the soldier becomes the target, not those on which he is it,
        // so a target dropped and taken again would push the count past one.
        if (archer.TargetUnit() == &soldier && last != &soldier) ++taken;
        last = archer.TargetUnit();
    }
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(archer.TargetUnit(), &soldier);
    EXPECT_EQ(soldier.TargetedCount(), 1);
}

TEST_F(ArcherFixture, TakesTheNextSoldierInsideOnceTheZoneIsBack) {
    UnitFootman& a = Soldier("A", {-1.0f, 0.0f, 4.0f});
    UnitFootman& b = Soldier("B", {1.0f, 0.0f, 4.0f});
    Frames(2);
    // Both stand equally far away, so either may be taken first; the test goes on with whichever
    // it was.
    UnitFootman* first = archer.TargetUnit() == &a ? &a : &b;
    UnitFootman* other = first == &a ? &b : &a;
    ASSERT_EQ(archer.TargetUnit(), first);
    first->TakeDamage(1, true);
    // No frame has run since the hit, so the target is dropped and the zone shrunk to nothing
    // within TakeDamage itself. The zone is still at zero two frames later and back at full size
    // by the fifth, when the other soldier, who never moved, is taken.
    EXPECT_EQ(archer.TargetUnit(), nullptr);
    EXPECT_EQ(archer.detectZone->GetTransform().LocalScale(), glm::vec3(0.0f));
    Frames(2);
    EXPECT_EQ(archer.TargetUnit(), nullptr) << "the zone is still collapsed";
    Frames(3);
    EXPECT_EQ(archer.detectZone->GetTransform().LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(archer.TargetUnit(), other);
}

TEST_F(ArcherFixture, TurnsToItsTargetButNeverShootsWithoutAGroup) {
    archer.arrow = BareProjectileTemplate(engine);
    ASSERT_NE(archer.arrow, nullptr);
    Soldier("Soldier", {5.0f, 0.0f, 0.0f});
    Seconds(4.0f);
    // Above 0.99 means facing within about 8 degrees of +x, where the soldier stands.
    EXPECT_GT(archer.GetTransform().Forward().x, 0.99f);
    EXPECT_EQ(CountRoots(scene, "Bare"), 0);
    EXPECT_LE(archer.timerShoot, archer.shootInterval);
}

TEST_F(ArcherFixture, ASecondKillingHitChangesNothing) {
    int deaths = 0;
    archer.OnDie.Add([&deaths](Unit&) { ++deaths; });
    archer.TakeDamage(1, false);
    ASSERT_TRUE(archer.IsDead());
    // This hit comes through the other overload, which must notice as well that the archer is
    // dead: life stays at 0 and OnDie is not raised again.
    archer.TakeDamage(1, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), true);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(archer.life, 0);
    EXPECT_FALSE(archer.detectZone->GetSceneObject().ActiveSelf());
}

// The archer carries no shield: whatever strikes it is heard as the counter-volley's pilum.
TEST_F(ArcherFixture, APilumStrikingItIsHeardAsAPilum) {
    Frames(1);
    // Emptied before the throw, because the comparison at the end wants the strike's sound and no
    // other.
    engine.GetAudio().ClearPendingSounds();
    Projectile& pilum = MakeProjectile({.trajectory = ProjectileTrajectory::linear, .exclude = "Legion"});
    pilum.SetUpCurve({0.0f, 1.0f, -5.0f}, {0.0f, 1.0f, 5.0f});
    Seconds(1.5f);
    EXPECT_TRUE(archer.IsDead());
    std::vector<std::string> heard;
    for (const SoundRequest& request : engine.GetAudio().PendingSounds()) heard.push_back(request.name);
    EXPECT_EQ(heard, std::vector<std::string>{GameSounds::pilum_hit});
}

// In a group, the distance to the target decides the flight: straight up to 7, curved beyond.
struct ShotCase {
    float distance;
    ProjectileTrajectory trajectory;
};

struct GroupShot : ArcherFixture, ::testing::WithParamInterface<ShotCase> {};

TEST_P(GroupShot, StraightAtSevenCurvedBeyond) {
    archer.arrow = BareProjectileTemplate(engine);
    GroupShootLogic& group = Group({&archer});
    Soldier("Soldier", {0.0f, 0.0f, GetParam().distance});
    Frames(2);
    ASSERT_TRUE(archer.TargetUnit());
    // The one listener is the archer, which joins the volley once it has a target; without a
    // listener the group's clock would not run.
    EXPECT_EQ(group.OnShoot.Count(), 1u);
    Seconds(1.0f);
    SceneObject* shot = scene.FindRoot("Bare");
    ASSERT_NE(shot, nullptr);
    Projectile* arrow = shot->GetComponent<Projectile>();
    EXPECT_EQ(arrow->Trajectory, GetParam().trajectory);
    EXPECT_EQ(arrow->ExcludeID, archer.GroupID());
    EXPECT_NEAR(arrow->GetTransform().Forward().z, 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Archer, GroupShot,
                         ::testing::Values(ShotCase{7.0f, ProjectileTrajectory::linear},
                                           ShotCase{7.01f, ProjectileTrajectory::curve}),
                         [](const auto& p) { return p.param.distance == 7.0f ? "Seven" : "JustBeyond"; });

}  // namespace
}  // namespace legion
