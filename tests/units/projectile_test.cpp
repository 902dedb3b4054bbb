/*
 * Flies projectiles through a small simulated scene and checks what becomes of them at a soldier,
 * at scenery, at the end of the curve or after a long miss. A test usually places its obstacle,
 * calls Launch to make a projectile and give it its curve, and lets frames or seconds pass before
 * it reads the outcome. Sounds are checked through the engine's list of pending requests, which
 * has to be emptied before the flight it is meant to describe.
 */
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "sounds/game_sounds.h"
#include "platform/services/audio.h"
#include "platform/engine/engine.h"
#include "units/projectile_rig.h"

namespace legion {
namespace {

using test::ProjectileRig;
using test::ProjectileSetup;

// The shot runs 10 units along +z at a height of 1, so whatever stands at z = 0 is halfway and z
// alone tells how far a projectile came.
constexpr glm::vec3 kFrom{0.0f, 1.0f, -5.0f};
constexpr glm::vec3 kTo{0.0f, 1.0f, 5.0f};

struct ProjectileFixture : ProjectileRig, ::testing::Test {
    // A frame first, so that the launch step has a frame time to move by.
    Projectile& Launch(const ProjectileSetup& plan, const glm::vec3& from = kFrom, const glm::vec3& to = kTo) {
        Frames(1);
        Projectile& projectile = MakeProjectile(plan);
        // SetUpCurve already takes the first step, so a test that reads the position right after
        // Launch finds the projectile past its starting point.
        projectile.SetUpCurve(from, to);
        return projectile;
    }
};

// A soldier in the way: spared by its own side, stopped at by any other, defended or not.
struct HitCase {
    std::string name;
    std::string soldierGroup;
    bool defending;
    int lifeAfter;
    bool stops;
    const char* sound;  // null: no hit, no sound
};

int Requests(const char* name) {
    int count = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const SoundRequest& request : Engine::Current()->GetAudio().PendingSounds()) count += request.name == name;
    return count;
}

struct SoldierInTheWay : ProjectileFixture, ::testing::WithParamInterface<HitCase> {};

TEST_P(SoldierInTheWay, HurtsOncePushesAndStopsOrFliesOn) {
    const HitCase& c = GetParam();
    // With 3 lives one hit leaves 2, so a second hit by the same arrow would show as 1.
    UnitFootman& soldier = Footman({.group = c.soldierGroup, .life = 3});
    soldier.defenceMode = c.defending;
    // Requests made before the launch would be counted as this flight's.
    Engine::Current()->GetAudio().ClearPendingSounds();
    Projectile& arrow = Launch({.trajectory = ProjectileTrajectory::linear, .hitForce = 2.0f});
    // Long enough for an unhindered arrow to pass z = 5, which the branch for a flight that goes
    // on expects.
    Seconds(1.5f);
    // The sounds are compared as pointers, so a case has to name the GameSounds constant itself
    // and not repeat its text.
    EXPECT_EQ(Requests(GameSounds::arrow_shield), c.sound == GameSounds::arrow_shield ? 1 : 0);
    EXPECT_EQ(Requests(GameSounds::arrow_hit), c.sound == GameSounds::arrow_hit ? 1 : 0);
    EXPECT_EQ(soldier.life, c.lifeAfter);
    EXPECT_EQ(arrow.IsFlying(), !c.stops);
    if (c.stops) {
        EXPECT_LT(arrow.GetTransform().Position().z, 1.0f);
        EXPECT_EQ(arrow.Curve(), nullptr) << "the path object goes with the hit";
        // A hit on a soldier leaves the collider on, whereas scenery turns it off. The stuck arrow
        // that hurts a second soldier depends on this.
        EXPECT_TRUE(arrow.GetSceneObject().GetComponent<Collider>()->Enabled());
    } else {
        EXPECT_GT(arrow.GetTransform().Position().z, 5.0f);
    }
    // Only a soldier that lost life is checked for the push. The flight is along +z, so the whole
    // force of 2 shows up in z.
    if (c.lifeAfter < 3) {
        EXPECT_NEAR(soldier.hitForce.z, 2.0f, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Projectile, SoldierInTheWay,
                         ::testing::Values(HitCase{"OwnGroup", "Archers", false, 3, false, nullptr},
                                           HitCase{"OtherGroup", "Legion", false, 2, true, GameSounds::arrow_hit},
                                           HitCase{"Defending", "Legion", true, 3, true, GameSounds::arrow_shield}),
                         [](const auto& p) { return p.param.name; });

// Scenery across the flight: only solid scenery on "Default" holds the projectile.
struct SceneryCase {
    std::string name;
    std::string layer;
    bool trigger;
    bool sticks;
};

struct SceneryInTheWay : ProjectileFixture, ::testing::WithParamInterface<SceneryCase> {};

TEST_P(SceneryInTheWay, OnlySolidSceneryAndGroundHoldIt) {
    const SceneryCase& c = GetParam();
    SceneObject& wall = scene.CreateObject("Wall");
    wall.SetLayer(Layer(c.layer));
    auto& box = wall.AddComponent<CollisionBox>();
    // The wall reaches 2 units above and below its centre, so a shot at height 1 meets it rather
    // than passing over.
    box.SetSize({4.0f, 4.0f, 0.2f});
    box.SetTrigger(c.trigger);
    Projectile& arrow = Launch({.trajectory = ProjectileTrajectory::linear});
    Seconds(1.5f);
    EXPECT_EQ(arrow.IsFlying(), !c.sticks);
    EXPECT_EQ(arrow.GetSceneObject().GetComponent<Collider>()->Enabled(), !c.sticks);
    if (c.sticks) {
        EXPECT_NEAR(arrow.GetTransform().Position().z, 0.0f, 0.5f);
        EXPECT_EQ(arrow.Curve(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Projectile, SceneryInTheWay,
                         ::testing::Values(SceneryCase{"SolidDefault", "Default", false, true},
                                           SceneryCase{"TriggerDefault", "Default", true, false},
                                           SceneryCase{"SolidGround", "Ground", false, true},
                                           SceneryCase{"SolidWater", "Water", false, false}),
                         [](const auto& p) { return p.param.name; });

TEST_F(ProjectileFixture, AFreshCopyLiesStill) {
    Projectile& arrow = MakeProjectile();
    const glm::vec3 before = arrow.GetTransform().Position();
    Frames(10);
    EXPECT_FALSE(arrow.IsFlying());
    EXPECT_EQ(arrow.GetTransform().Position(), before);
}

TEST_F(ProjectileFixture, ALaunchStepThatReachesTheEndHoldsAtItAndFliesStraightAfter) {
    // At this curve speed the single launch step overshoots the end, so the percentage is held at
    // its maximum and the path is gone before any further frame.
    Projectile& arrow = Launch({.speedCurve = 60.0f, .speedLinear = 6.0f});
    EXPECT_FLOAT_EQ(arrow.curvePercent, Projectile::kMaxCurvePercent);
    EXPECT_EQ(arrow.Curve(), nullptr);
    const glm::vec3 after = arrow.GetTransform().Position();
    const glm::vec3 facing = arrow.GetTransform().Forward();
    Frames(1);
    EXPECT_EQ(arrow.Curve(), nullptr);
    const glm::vec3 moved = arrow.GetTransform().Position() - after;
    EXPECT_NEAR(glm::length(moved), 6.0f * kFrame, 1e-4f);
    // A dot product of 1 between unit vectors means the move has the direction the arrow faced
    // when the curve ended.
    EXPECT_NEAR(glm::dot(glm::normalize(moved), facing), 1.0f, 1e-4f);
}

TEST_F(ProjectileFixture, ACurvedFlightClimbsAtFirst) {
    Projectile& arrow = Launch({.speedCurve = 0.5f});
    const Transform& t = arrow.GetTransform();
    EXPECT_GT(t.Forward().y, 0.3f) << "it faces along the arc, not the straight line";
    EXPECT_GT(t.Position().y, kFrom.y);
    const float firstHeight = t.Position().y;
    Frames(10);
    EXPECT_GT(t.Position().y, firstHeight);
    EXPECT_GT(t.Position().z, kFrom.z);
}

TEST_F(ProjectileFixture, ALinearFlightStillTakesItsPathAlongAndKeepsIt) {
    Projectile& arrow = Launch({.trajectory = ProjectileTrajectory::linear});
    BezierPath* path = arrow.Curve();
    ASSERT_NE(path, nullptr);
    // Without a parent the path stays where it was set up instead of moving along with the arrow.
    EXPECT_EQ(path->GetSceneObject().Parent(), nullptr);
    EXPECT_EQ(path->GetTransform().Position(), kFrom);
    Frames(30);
    EXPECT_EQ(arrow.Curve(), path);
}

// A straight shot over open ground meets nothing: it is removed, path and all, once it has flown
// longer than any shot at a target takes, rather than fly on unseen until the level ends.
TEST_F(ProjectileFixture, AShotThatMeetsNothingIsRemovedAfterItsLongestFlight) {
    Projectile& arrow = Launch({.trajectory = ProjectileTrajectory::linear});
    // Refs turn empty when their object is destroyed; the plain reference must not be used after
    // that.
    const Ref<Projectile> ref(&arrow);
    const Ref<BezierPath> path(arrow.Curve());
    // Stops half a second short of the limit, and the next full second then ends half a second
    // past it.
    Seconds(Projectile::kMaxFlightSeconds - 0.5f);
    ASSERT_TRUE(ref);
    EXPECT_TRUE(ref->IsFlying());
    Seconds(1.0f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(path);
}

TEST_F(ProjectileFixture, AStuckArrowHurtsASoldierThatWalksIntoIt) {
    UnitFootman& first = Footman({.name = "First", .life = 2});
    Projectile& arrow = Launch({.trajectory = ProjectileTrajectory::linear, .attachToTarget = true});
    Seconds(1.0f);
    ASSERT_EQ(first.life, 1);
    EXPECT_EQ(arrow.GetSceneObject().Parent(), &first.GetSceneObject());

    // Waits at z = 20, well beyond the first soldier, so the shot itself cannot reach it.
    UnitFootman& second = Footman({.name = "Second", .life = 2, .position = {0.0f, 0.0f, 20.0f}});
    Frames(2);
    second.GetTransform().SetPosition(first.GetTransform().Position());
    Frames(3);
    EXPECT_EQ(second.life, 1);
    // The soldier that carries the arrow is not hurt by it again.
    EXPECT_EQ(first.life, 1);
}

TEST_F(ProjectileFixture, AutoDestroyRemovesItOnTheHit) {
    Footman({.life = 2});
    Projectile& arrow = Launch({.trajectory = ProjectileTrajectory::linear, .autoDestroy = true});
    const Ref<Projectile> ref(&arrow);
    Seconds(1.0f);
    EXPECT_EQ(ref.Get(), nullptr);
}

}  // namespace
}  // namespace legion
