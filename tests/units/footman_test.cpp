/*
 * Exercises a footman built in code: its modes, equipment, starting pose, blows and the greying
 * after death. The fixtures derive from a shared rig that supplies the engine, the scene and a
 * factory for footmen, and the tests either call operations directly or advance frames to let
 * detection, clips and fades run. Tests that need a detected target tick two frames first, since
 * the target is found by the simulation and not assigned. Deaths are recorded by name in the order
 * they happen, which lets the tests check who falls first.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "units/footman_rig.h"

namespace legion {
namespace {

using test::FootmanRig;

// What each operation does to the defence and to "State", by mode and defence before.
struct ModeCase {
    std::string name;
    // A pointer to member, so one test body can run Idle, Run or Attack on the footman it has just
    // built.
    void (UnitFootman::*operation)();
    bool aiMode;
    bool defenceBefore;
    bool defenceAfter;
    int state;
};

struct Modes : FootmanRig, ::testing::TestWithParam<ModeCase> {};

TEST_P(Modes, DefenceAndState) {
    const ModeCase& c = GetParam();
    UnitFootman& footman = Footman({.aiMode = c.aiMode});
    // Written directly after creation, so the case does not depend on the defence the footman
    // started with.
    footman.defenceMode = c.defenceBefore;
    (footman.*c.operation)();
    EXPECT_EQ(footman.defenceMode, c.defenceAfter);
    EXPECT_EQ(footman.GetAnimator()->GetInteger("State"), c.state);
}

// Idle raises the defence only under control, Run lowers it only under control, and Attack lowers
// it in both modes. RunAutonomous, for instance, starts with the defence up, keeps it up and sets
// State to 1.
INSTANTIATE_TEST_SUITE_P(Footman, Modes,
                         ::testing::Values(ModeCase{"IdleControlled", &UnitFootman::Idle, false, false, true, 0},
                                           ModeCase{"IdleAutonomous", &UnitFootman::Idle, true, false, false, 0},
                                           ModeCase{"RunControlled", &UnitFootman::Run, false, true, false, 1},
                                           ModeCase{"RunAutonomous", &UnitFootman::Run, true, true, true, 1},
                                           ModeCase{"AttackControlled", &UnitFootman::Attack, false, true, false, 2},
                                           ModeCase{"AttackAutonomous", &UnitFootman::Attack, true, true, false, 2}),
                         [](const auto& p) { return p.param.name; });

struct ShieldCase {
    int index;
    bool front;
    bool raised;
};

struct Shields : FootmanRig, ::testing::TestWithParam<ShieldCase> {};

TEST_P(Shields, OnlyIndicesOneAndTwoShowAShield) {
    UnitFootman& footman = Footman();
    // Together with the next line this shows both shields at once, a state that makes the switch
    // prove that it hides as well as shows. Index 0 must then clear both, and index 2 must clear
    // the front one.
    footman.SwitchShield(1);
    footman.shield_up->SetActive(true);  // both showing before the switch
    footman.SwitchShield(GetParam().index);
    EXPECT_EQ(footman.shield->ActiveSelf(), GetParam().front);
    EXPECT_EQ(footman.shield_up->ActiveSelf(), GetParam().raised);
}

INSTANTIATE_TEST_SUITE_P(Footman, Shields,
                         ::testing::Values(ShieldCase{0, false, false}, ShieldCase{1, true, false}, ShieldCase{2, false, true},
                                           ShieldCase{3, false, false}, ShieldCase{-1, false, false}),
                         [](const auto& p) {
                             // The outer index is the case's position in the list, not the shield
                             // index. The last case is therefore named Index4Negative, which keeps
                             // the minus sign of -1 out of the test name, where GoogleTest would
                             // not accept it.
                             return "Index" + std::to_string(p.index) + (p.param.index < 0 ? "Negative" : "");
                         });

TEST(FootmanEquipment, PilumAndSwordShowAndHide) {
    FootmanRig rig;
    UnitFootman& footman = rig.Footman();
    // Each piece is set opposite to the other and then both are reversed, so a switch acting on
    // the wrong object would be noticed.
    footman.SwitchPilum(false);
    footman.SwitchSword(true);
    EXPECT_FALSE(footman.pilum->ActiveSelf());
    EXPECT_TRUE(footman.sword->ActiveSelf());
    footman.SwitchPilum(true);
    footman.SwitchSword(false);
    EXPECT_TRUE(footman.pilum->ActiveSelf());
    EXPECT_FALSE(footman.sword->ActiveSelf());
}

TEST(FootmanCreation, AHostageStartsInItsPoseAndEveryFootmanGetsARunOffset) {
    FootmanRig rig;
    rig.engine.BeginBatch();
    UnitFootman& hostage = rig.Footman({.name = "Hostage"});
    // Set before the batch ends, because the pose is checked right afterwards without a frame in
    // between.
    hostage.isHostage = true;
    rig.engine.EndBatch();
    EXPECT_EQ(hostage.GetAnimator()->CurrentStateName(0), "Hostage");
    UnitFootman& other = rig.Footman({.name = "Other"});
    EXPECT_EQ(other.GetAnimator()->CurrentStateName(0), "Idle");
    const float offset = other.GetAnimator()->GetFloat("RunCycleOffset");
    // Only the range is checked; the offset itself is not pinned to a value.
    EXPECT_GE(offset, 0.0f);
    EXPECT_LE(offset, 1.0f);
}

// The blow: an autonomous footman holding a target in reach.
struct Blow : FootmanRig, ::testing::Test {
    std::vector<std::string> deaths;

    UnitFootman& Fighter(const std::string& name, const std::string& group, int life, const glm::vec3& position,
                         bool wireBlow = false) {
        UnitFootman& f =
            Footman({.name = name, .group = group, .life = life, .aiMode = true, .position = position, .wireBlow = wireBlow});
        // The name is captured by value, since the parameter may refer to a temporary that is gone
        // when the callback runs.
        f.OnDie.Add([this, name](Unit&) { deaths.push_back(name); });
        return f;
    }
};

TEST_F(Blow, WithoutATargetOrWhenDeadNothingHappens) {
    UnitFootman& striker = Fighter("Striker", "Legion", 1, {0, 0, 0});
    // With this on, a blow that lands costs the striker a life. Its single life makes a wrongly
    // counted blow visible at once.
    striker.SetDieWithHit(true);
    striker.OnAttackHitEvent();
    EXPECT_EQ(striker.life, 1);
}

TEST_F(Blow, DieWithHitCostsALifePerBlowAfterTheTargetIsHurt) {
    UnitFootman& striker = Fighter("Striker", "Legion", 3, {0, 0, 0});
    UnitFootman& target = Fighter("Target", "Enemy", 3, {0, 0, 2});
    striker.SetDieWithHit(true);
    Frames(2);
    ASSERT_EQ(striker.TargetUnit(), &target);
    // Kept from before the blows, so that the expected forces do not depend on how the striker is
    // turned afterwards.
    const glm::vec3 forward = striker.GetTransform().Forward();
    // Both start at 3 lives: the first blow leaves each with 2, the second with 1.
    for (int blow = 1; blow <= 2; ++blow) {
        striker.OnAttackHitEvent();
        EXPECT_EQ(target.life, 3 - blow);
        EXPECT_EQ(striker.life, 3 - blow);
    }
    EXPECT_EQ(target.hitForce, forward * 0.7f);
    EXPECT_EQ(striker.hitForce, forward * -0.7f);
    striker.OnAttackHitEvent();
    // The third blow takes both from 1 to 0. The target comes first because it is hurt before the
    // striker pays its own life.
    EXPECT_EQ(deaths, (std::vector<std::string>{"Target", "Striker"}));
    // The striker is dead by now, so a late call must neither strike nor report another death.
    striker.OnAttackHitEvent();
    EXPECT_EQ(deaths.size(), 2u);
}

TEST_F(Blow, ADefendingTargetTakesNoBlow) {
    UnitFootman& striker = Fighter("Striker", "Legion", 3, {0, 0, 0});
    // Built without the autonomous flag, because Idle raises the defence only for a controlled
    // footman.
    UnitFootman& target = Footman({.name = "Target", .group = "Enemy", .life = 3, .position = {0, 0, 2}});
    Frames(2);
    target.Idle();  // controlled and idle: shields up
    striker.OnAttackHitEvent();
    EXPECT_EQ(target.life, 3);
}

TEST_F(Blow, TheAttackClipDealsOneBlowPerSwing) {
    UnitFootman& striker = Fighter("Striker", "Legion", 3, {0, 0, 0}, true);
    UnitFootman& target = Fighter("Target", "Enemy", 10, {0, 0, 2});
    // Stops the target from fighting back, so that the lives lost by the striker come from its own
    // blows alone.
    target.AIMode = false;
    striker.SetDieWithHit(true);
    Frames(2);
    ASSERT_EQ(striker.TargetUnit(), &target);
    Seconds(0.35f);  // into the swing, not yet at its impact 0.45 s in
    EXPECT_EQ(target.life, 10);
    Seconds(0.2f);
    EXPECT_EQ(target.life, 9);
    // Each further 0.8 s must contain exactly one impact: the target goes from 9 to 8 and then to
    // 7, while the striker spends its third and last life on the third blow.
    Seconds(0.8f);
    EXPECT_EQ(target.life, 8);
    EXPECT_FALSE(striker.IsDead());
    Seconds(0.8f);
    EXPECT_EQ(target.life, 7);
    EXPECT_TRUE(striker.IsDead());
    EXPECT_EQ(deaths, (std::vector<std::string>{"Striker"}));
}

TEST(MeleeHitEventTest, TheImpactRunsEveryWiredCallAndOtherEventsPassBy) {
    {
        // The inner scope destroys this engine before the rig creates its own.
        Engine engine;
        SceneObject& object = engine.CreateScene("Test").CreateObject("Model");
        auto& relay = object.AddComponent<MeleeHitEvent>();
        relay.OnAttackHit(0.0f);  // nothing wired: nothing happens
    }

    FootmanRig rig;  // one engine at a time: the first is gone
    UnitFootman& first = rig.Footman({.name = "First", .aiMode = true});
    UnitFootman& target = rig.Footman({.name = "Target", .group = "Enemy", .life = 5, .position = {0, 0, 1}});
    rig.Frames(2);
    ASSERT_EQ(first.TargetUnit(), &target);
    auto& wired = rig.scene.CreateObject("Relay").AddComponent<MeleeHitEvent>();
    wired.OnAttackHitEvent.Add({Ref<SceneObject>(&first.GetSceneObject()), "UnitFootman", "OnAttackHitEvent", {}});
    // The same call is added twice on purpose: entries are not merged, so one impact strikes twice
    // and 5 lives become 3.
    wired.OnAttackHitEvent.Add({Ref<SceneObject>(&first.GetSceneObject()), "UnitFootman", "OnAttackHitEvent", {}});
    // The result counts the receivers that took the call. The relay has no such method, so it is 0
    // and the target is untouched.
    EXPECT_EQ(CallMethodByName(wired.GetSceneObject(), "OnFootstep", CallArgument::Float(0.0f)), 0);
    EXPECT_EQ(target.life, 5);
    // One receiver took the call, so the result is 1 even though two wired calls ran behind it.
    EXPECT_EQ(CallMethodByName(wired.GetSceneObject(), "OnAttackHit", CallArgument::Float(0.3f)), 1);
    EXPECT_EQ(target.life, 3);
}

// Greying: each dead footman's own material copies fade, linearly over 0.3 s.
struct Greying : FootmanRig, ::testing::Test {
    const glm::vec4 red{0.8f, 0.1f, 0.1f, 1.0f};
    // Has to stay between the colour it reads and the two footmen that are given it, because
    // members are initialised from top to bottom.
    std::shared_ptr<Material> shared = [this] {
        auto m = std::make_shared<Material>("legion");
        m->SetColor("_Color", red);
        return m;
    }();
    UnitFootman& dying = Footman({.name = "Dying", .material = shared});
    UnitFootman& standing = Footman({.name = "Standing", .position = {2, 0, 0}, .material = shared});

    glm::vec4 ColorOf(SkinnedMeshRenderer& r) { return r.materials[0]->GetColor("_Color"); }
};

void ExpectColor(const glm::vec4& actual, const glm::vec4& expected) {
    // At 60 frames a second one frame is 1/18 of the fade, which moves green by 0.4 / 18, about
    // 0.022. The tolerance is just below that, so a fade one frame off would fail.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 0.02f) << "channel " << i;
}

TEST_F(Greying, OnlyTheDeadFootmansCopiesFade) {
    dying.TakeDamage(1, false);
    Frames(9);  // 0.15 s
    // Halfway between red and grey: (0.8 + 0.5) / 2 = 0.65 for red and (0.1 + 0.5) / 2 = 0.3 for
    // green and blue, with alpha staying 1.
    ExpectColor(ColorOf(*dying.skinBody), (red + glm::vec4(0.5f, 0.5f, 0.5f, 1.0f)) * 0.5f);
    // 21 frames in total, or 0.35 s, which is past the end of the fade.
    Frames(12);
    const glm::vec4 grey{0.5f, 0.5f, 0.5f, 1.0f};
    ExpectColor(ColorOf(*dying.skinBody), grey);
    ExpectColor(ColorOf(*dying.skinHead), grey);
    EXPECT_NE(dying.skinBody->materials[0], dying.skinHead->materials[0]);
    EXPECT_EQ(shared->GetColor("_Color"), red);
    // Compares the pointers: the living footman must still hold the shared material itself, not an
    // equal copy.
    EXPECT_EQ(standing.skinBody->materials[0], shared);
    EXPECT_EQ(standing.skinHead->materials[0], shared);
}

}  // namespace
}  // namespace legion
