/*
 * Checks the group's shoot clock, its count of dead archers and its link with the legion. The
 * clock runs while someone listens, reports its progress through OnTimerUpdate, raises OnPrepare
 * and then OnShoot, and starts again from zero. The legion is linked to a group when one of its
 * trigger spheres enters the group's zone and unlinked when it leaves, which ends that group's
 * shooting for good.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sounds/game_sounds.h"
#include "legion/legion_control.h"
#include "platform/services/audio.h"
#include "platform/engine/engine.h"
#include "ranged/ranged_rig.h"

namespace legion {
namespace {

using test::RangedRig;

struct GroupFixture : RangedRig, ::testing::Test {
    LegionControl& legion = scene.CreateObject("Legion").AddComponent<LegionControl>();
    std::vector<std::string> events;

    // More than an onlooker: the clock stands still without listeners, so this call is also what
    // sets it going in a group without archers. The entries carry std::to_string's six decimals,
    // as in Timer 0.400000, and the tests build theirs the same way.
    void Record(GroupShootLogic& group) {
        group.OnTimerUpdate.Add([this](float p) { events.push_back("Timer " + std::to_string(p)); });
        group.OnPrepare.Add([this] { events.push_back("Prepare"); });
        group.OnShoot.Add([this] { events.push_back("Shoot"); });
    }

    // The legion's trigger object, standing far from every group until moved.
    SceneObject& LegionTrigger(const std::string& name = "LegionTrigger") {
        SceneObject& trigger = scene.CreateObject(name);
        trigger.SetTag("Legion");
        trigger.SetLayer(Layer("Actor"));
        trigger.GetTransform().SetPosition({0.0f, 0.0f, 100.0f});
        auto& sphere = trigger.AddComponent<CollisionSphere>();
        sphere.SetTrigger(true);
        sphere.SetRadius(0.5f);
        sphere.SetCenter({0.0f, 1.0f, 0.0f});
        trigger.AddComponent<PhysicsBody>().SetKinematic(true);
        return trigger;
    }
};

TEST_F(GroupFixture, TheClockStandsStillWithNobodyListening) {
    UnitArcher& archer = Archer();
    GroupShootLogic& group = Group({&archer});
    Seconds(3.0f);
    EXPECT_EQ(group.TimerPercent(), 0.0f);
    EXPECT_EQ(group.timerShoot, 0.0f);
    EXPECT_EQ(archer.Group(), &group);
}

// With an interval of 0.5, the first 0.2 seconds make 0.4. The next 0.3 reach the end in one step,
// passing the point where Prepare is due, so Prepare and Shoot fall in the same frame, in that
// order.
TEST_F(GroupFixture, AFrameAcrossTheSecondHalfWarnsAndFiresTogether) {
    GroupShootLogic& group = Group({}, 0.5f);
    Record(group);
    Frames(1, 0.2f);
    ASSERT_EQ(events, std::vector<std::string>{"Timer " + std::to_string(0.4f)});
    events.clear();
    Frames(1, 0.3f);
    EXPECT_EQ(events, (std::vector<std::string>{"Timer " + std::to_string(1.0f), "Prepare", "Shoot"}));
    EXPECT_EQ(group.TimerPercent(), 0.0f);
    EXPECT_EQ(group.timerIndex, 0);
    events.clear();
    Frames(1, 0.1f);
    EXPECT_EQ(events, std::vector<std::string>{"Timer " + std::to_string(0.2f)}) << "the time past the end is dropped";
}

TEST_F(GroupFixture, AVolleyOfSeveralArchersSoundsOnce) {
    UnitArcher& a = Archer({.name = "A"});
    UnitArcher& b = Archer({.name = "B", .position = {3.0f, 0.0f, 0.0f}});
    GroupShootLogic& group = Group({&a, &b}, 0.5f);
    Record(group);
    Audio& audio = Engine::Current()->GetAudio();
    audio.ClearPendingSounds();
    Frames(1, 0.3f);
    EXPECT_TRUE(audio.PendingSounds().empty()) << "nothing before the volley";
    // 0.3 + 0.3 goes past the interval of 0.5. With no soldiers about, neither archer has a
    // target: the single sound belongs to the volley, not to the archers' own shots.
    Frames(1, 0.3f);
    ASSERT_EQ(events.back(), "Shoot");
    ASSERT_EQ(audio.PendingSounds().size(), 1u);
    EXPECT_EQ(audio.PendingSounds()[0].name, GameSounds::volley);
}

TEST_F(GroupFixture, TheLastDeathIsAnnouncedOnce) {
    UnitArcher& a = Archer({.name = "A"});
    UnitArcher& b = Archer({.name = "B", .position = {3.0f, 0.0f, 0.0f}});
    GroupShootLogic& group = Group({&a, &b});
    int gone = 0;
    group.OnUnitsDie.Add([&gone] { ++gone; });
    a.TakeDamage(1, false);
    EXPECT_EQ(gone, 0);
    b.TakeDamage(1, false);
    // Hits on the dead may not count: the tally has to stay at 2 and the announcement at one.
    b.TakeDamage(1, false);
    a.TakeDamage(1, true);
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(group.diedUnitsCount, 2);
    EXPECT_FALSE(group.Enabled());
}

TEST_F(GroupFixture, EverySphereOfTheLegionLinksItOnce) {
    GroupShootLogic& group = Group({});
    SceneObject& left = LegionTrigger("Left");
    SceneObject& right = LegionTrigger("Right");
    Frames(1);
    left.GetTransform().SetPosition({-0.5f, 0.0f, 0.0f});
    right.GetTransform().SetPosition({0.5f, 0.0f, 0.0f});
    Frames(2);
    EXPECT_EQ(legion.GetGroupShootLogic(), &group);
    // The group has no archers, so the legion is the one listener. Linking again for the second
    // sphere would make these 2, and each volley would be heard twice.
    EXPECT_EQ(group.OnShoot.Count(), 1u);
    EXPECT_EQ(group.OnTimerUpdate.Count(), 1u);
    EXPECT_EQ(group.OnUnitsDie.Count(), 1u);
}

TEST_F(GroupFixture, OnceTheLegionHasLeftTheGroupNeverShootsAgain) {
    UnitArcher& archer = Archer({.detectRadius = 1.0f});
    GroupShootLogic& group = Group({&archer});
    SceneObject& trigger = LegionTrigger();
    Frames(1);
    legion.inFormation = false;  // marching, so that it hears every volley
    trigger.GetTransform().SetPosition({0.0f, 0.0f, 1.5f});
    Seconds(2.1f);
    EXPECT_EQ(legion.GetGroupShootLogic(), &group);
    // The time of the last volley the legion heard, kept as a mark: a later volley would overwrite
    // it, so finding the same value after three more seconds in the zone shows that none came.
    const double secondVolley = legion.dateTimeEnemyShoot;
    EXPECT_GT(secondVolley, 1.0) << "the legion heard the volleys";

    trigger.GetTransform().SetPosition({0.0f, 0.0f, 100.0f});
    Frames(2);
    EXPECT_EQ(legion.GetGroupShootLogic(), nullptr);
    // Leaving switches the group off, and coming back renews the link without bringing back the
    // volleys.
    EXPECT_FALSE(group.Enabled());

    trigger.GetTransform().SetPosition({0.0f, 0.0f, 1.5f});
    Seconds(3.0f);
    EXPECT_EQ(legion.GetGroupShootLogic(), &group) << "a finished group still links";
    EXPECT_EQ(legion.dateTimeEnemyShoot, secondVolley);
    trigger.GetTransform().SetPosition({0.0f, 0.0f, 100.0f});
    Frames(2);
    EXPECT_EQ(legion.GetGroupShootLogic(), nullptr);
}

}  // namespace
}  // namespace legion

namespace legion {
namespace {

// Which colliders the group's zone is paired with: it hears only the legion, so its own side is
// left out before the physics makes a pair, unless its archers are of more than one side.
struct ZonePairCase {
    std::string name;
    std::vector<std::string> archerGroups;  // of the group's two archers, both inside its zone
    bool touchesOwnArcher;
    bool touchesSameSideZone;
};

struct ZonePairs : GroupFixture, ::testing::WithParamInterface<ZonePairCase> {};

TEST_P(ZonePairs, OnlyTheLegionAndOtherSidesArePaired) {
    const ZonePairCase& c = GetParam();
    std::vector<UnitArcher*> members;
    for (size_t i = 0; i < c.archerGroups.size(); ++i) {
        members.push_back(&Archer({.name = "Archer" + std::to_string(i), .group = c.archerGroups[i]}));
    }
    // Takes exactly two, so each case has to name two archer groups.
    GroupShootLogic& keyed = Group({members[0], members[1]});
    UnitArcher& neighbour = Archer({.name = "Neighbour", .group = "Archers"});
    GroupShootLogic& sameSide = Group({&neighbour});
    SceneObject& trigger = LegionTrigger();
    trigger.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    Frames(3);
    PhysicsSystem& physics = engine.Physics();
    const Collider& zone = *keyed.GetSceneObject().GetComponent<CollisionBox>();
    // The first archer is of Archers in both cases; the second one's side decides. With Rebels in
    // the group the zone no longer leaves out Archers, so it pairs with this archer and with the
    // neighbour's zone too.
    EXPECT_EQ(physics.AreTouching(zone, *members[0]->GetSceneObject().GetComponent<CollisionCapsule>()), c.touchesOwnArcher);
    EXPECT_EQ(physics.AreTouching(zone, *sameSide.GetSceneObject().GetComponent<CollisionBox>()), c.touchesSameSideZone);
    EXPECT_TRUE(physics.AreTouching(zone, *trigger.GetComponent<CollisionSphere>()));
    // The trigger stands among both groups, so the test does not ask which of them is linked.
    EXPECT_NE(legion.GetGroupShootLogic(), nullptr) << "the legion is still heard";
}

INSTANTIATE_TEST_SUITE_P(Group, ZonePairs,
                         ::testing::Values(ZonePairCase{"OneSide", {"Archers", "Archers"}, false, false},
                                           ZonePairCase{"MixedSides", {"Archers", "Rebels"}, true, true}),
                         [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace legion
