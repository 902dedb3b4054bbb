/*
 * Hits footmen in each listed way and checks what remains: their life, how often the death event
 * fires, and the push they keep for the ragdoll. Sources() feeds Cases(), which crosses each
 * source with three target states and two lives, and DamageContract replays one combination per
 * test. The UnitDeath and RagdollPush tests then look at single deaths: the order of listeners and
 * clean-up, the removal of the body, and how the hips move. Both overloads of TakeDamage are
 * covered, with and without a point and force, as they differ in what they store.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "units/footman_rig.h"

namespace legion {
namespace {

using test::FootmanRig;

// Every way the game hurts a soldier: damage, whether defence is ignored, and the push the
// positional form passes (none for the first form).
struct DamageSource {
    // Starts the generated test name, so it may hold just letters, digits and underscores, and two
    // sources must not share one.
    std::string name;
    int damage;
    bool ignoreDefence;
    // Picks the overload: true passes point and force, false passes the amount and the flag alone,
    // and the stored push is then expected to stay zero.
    bool positional;
    glm::vec3 force{0.0f};
    glm::vec3 point{0.0f};
};

// The list is built on the first call and shared afterwards, so the returned reference stays valid
// after the function returns.
const std::vector<DamageSource>& Sources() {
    static const std::vector<DamageSource> sources{
        {"MeleeClash", 1, false, true, {0.0f, 0.0f, 1.0f}},
        {"HitZoneOnArcher", 1, true, true, {0.0f, 0.0f, 1.0f}},
        {"Blow", 1, false, true, {0.0f, 0.0f, 0.7f}},
        {"Recoil", 1, false, true, {0.0f, 0.0f, -0.7f}},
        {"Pike", 1, true, false},
        {"Projectile", 1, false, true, {0.0f, 0.0f, 12.0f}, {0.3f, 1.2f, -0.4f}},
        {"BurningObstacle", 100, true, false},
        {"KillZone", 100, true, false},
    };
    return sources;
}

enum class Target { DefenceDown, DefenceUp, Dead };

// For a dead target, life is also the size of the blow that kills it before the tested hit lands.
struct DamageCase {
    DamageSource source;
    Target target;
    int life;
};

// GoogleTest prints a parameter through this operator; without it a failing case would show up as
// raw bytes. Target and life are left out because the test name already carries them.
std::ostream& operator<<(std::ostream& out, const DamageCase& c) { return out << c.source.name; }

std::vector<DamageCase> Cases() {
    std::vector<DamageCase> cases;
    for (const DamageSource& s : Sources()) {
        // Eight sources, three targets and two lives give 48 cases.
        for (Target t : {Target::DefenceDown, Target::DefenceUp, Target::Dead}) {
            // One damage kills a life of 1 but leaves 2 of 3. A hundred damage kills both and is
            // expected to leave -99 or -97, so life is not cut off at zero.
            for (int life : {1, 3}) cases.push_back({s, t, life});
        }
    }
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<DamageCase>& info) {
    // Indexed by the enum's value, so the order must follow Target. A full name reads
    // Pike_DefenceUp_Life3.
    const char* target[] = {"DefenceDown", "DefenceUp", "Dead"};
    return info.param.source.name + "_" + target[static_cast<int>(info.param.target)] + "_Life" +
           std::to_string(info.param.life);
}

// The rig stands beside GoogleTest's base instead of deriving from it, so it serves this
// parameterised fixture as well as the plain UnitDeath; a second ::testing::Test base would make
// the fixture ambiguous.
struct DamageContract : FootmanRig, ::testing::TestWithParam<DamageCase> {};

TEST_P(DamageContract, LifeDeathAndStoredPush) {
    const DamageCase& c = GetParam();
    UnitFootman& footman = Footman({.life = c.life});
    if (c.target == Target::Dead) {
        // Kills with exactly the life it has, through the overload that stores no push, so life is
        // 0 and the push still zero when the tested hit lands. The listener joins later, which
        // keeps this first death out of the count.
        footman.TakeDamage(c.life, true);
        ASSERT_TRUE(footman.IsDead());
    }
    footman.defenceMode = c.target == Target::DefenceUp;
    int deaths = 0;
    footman.OnDie.Add([&](Unit&) { ++deaths; });
    const int lifeBefore = footman.life;

    if (c.source.positional) {
        footman.TakeDamage(c.source.damage, c.source.point, c.source.force, c.source.ignoreDefence);
    } else {
        footman.TakeDamage(c.source.damage, c.source.ignoreDefence);
    }

    // A dead target blocks whatever hits it; a raised defence blocks just the sources that respect
    // it. With a life of 3 and defence up, MeleeClash leaves 3 while Pike leaves 2.
    const bool blocked = c.target == Target::Dead || (c.target == Target::DefenceUp && !c.source.ignoreDefence);
    const int expectedLife = blocked ? lifeBefore : lifeBefore - c.source.damage;
    EXPECT_EQ(footman.life, expectedLife);
    // The conditional covers the whole expression before it. A target that was already dead has an
    // expected life of 0 as well, but counts as blocked, so no second death is expected.
    EXPECT_EQ(deaths, !blocked && expectedLife <= 0 ? 1 : 0);
    EXPECT_EQ(footman.IsDead(), c.target == Target::Dead || expectedLife <= 0);
    // The push is kept even from a hit that is then ignored; the first form leaves it alone.
    EXPECT_EQ(footman.hitForce, c.source.positional ? c.source.force : glm::vec3(0.0f));
    EXPECT_EQ(footman.hitPos, c.source.positional ? c.source.point : glm::vec3(0.0f));
}

INSTANTIATE_TEST_SUITE_P(EverySource, DamageContract, ::testing::ValuesIn(Cases()), CaseName);

TEST(UnitDamage, TheBaseUnitTakesNothing) {
    Engine engine;
    Unit& unit = engine.CreateScene("Test").CreateObject("unit").AddComponent<Unit>();
    // Five damage that ignores defence would show up at once against a life of 1 if the base class
    // took any of it off.
    unit.life = 1;
    unit.TakeDamage(5, true);
    unit.TakeDamage(5, glm::vec3(0.0f), glm::vec3(1.0f), true);
    EXPECT_EQ(unit.life, 1);
    EXPECT_FALSE(unit.IsDead());
}

struct UnitDeath : FootmanRig, ::testing::Test {};

TEST_F(UnitDeath, ALifeOfThreeSurvivesTwoHitsAndDiesOfTheThird) {
    UnitFootman& footman = Footman({.life = 3});
    int deaths = 0;
    footman.OnDie.Add([&](Unit&) { ++deaths; });
    // These hits respect defence, so the test relies on a new footman not having it raised: life
    // goes from 3 to 2, 1 and 0.
    footman.TakeDamage(1, false);
    footman.TakeDamage(1, false);
    EXPECT_FALSE(footman.IsDead());
    footman.TakeDamage(1, false);
    EXPECT_TRUE(footman.IsDead());
    // A hit on the dead footman must neither raise OnDie again nor push life below 0.
    footman.TakeDamage(1, true);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(footman.life, 0);
}

TEST_F(UnitDeath, SubscribersSeeTheDeadUnitBeforeItsOwnCleanUp) {
    UnitFootman& footman = Footman({.name = "Dying", .aiMode = true});
    UnitFootman& target = Footman({.name = "Target", .group = "Enemy", .position = {0, 0, 2}});
    // The zone's callback is called by hand, so the footman takes its target at once, without a
    // physics step having to report the overlap.
    footman.DetectZone_OnTrigEnter(*target.GetSceneObject().GetComponent<Collider>(), nullptr);
    ASSERT_EQ(footman.TargetUnit(), &target);
    UnitFootman& attacker = Footman({.name = "Attacker", .group = "Enemy", .aiMode = true, .position = {0, 0, -2}});
    attacker.DetectZone_OnTrigEnter(*footman.GetSceneObject().GetComponent<Collider>(), nullptr);
    ASSERT_EQ(footman.TargetedCount(), 1);

    // The defaults differ from the values expected below, so a field that was not filled in fails
    // its check.
    struct Seen {
        bool dead = false;
        int targetedCount = -1;
        bool animating = false;
        bool hipsKinematic = false;
        bool colliderOn = false;
        bool zonesActive = false;
        Unit* target = nullptr;
        int targetsCount = -1;
    };
    std::vector<Seen> seen;
    // This listener joins after the attacker has taken aim. The count it reads is expected to have
    // dropped from 1 to 0 already, while the footman's own hold on its target still stands at 1.
    footman.OnDie.Add([&](Unit& dying) {
        seen.push_back({dying.IsDead(), dying.TargetedCount(), footman.GetAnimator()->Enabled(),
                        footman.rBodyHips->IsKinematic(), footman.GetSceneObject().GetComponent<Collider>()->Enabled(),
                        footman.hitZone->GetSceneObject().ActiveSelf(), dying.TargetUnit(), target.TargetedCount()});
    });
    footman.TakeDamage(1, glm::vec3(0.0f), {0.0f, 0.0f, 1.0f}, false);

    // Has to stop the test on failure, since seen[0] is read next.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].dead);
    EXPECT_EQ(seen[0].targetedCount, 0);
    EXPECT_TRUE(seen[0].animating);
    EXPECT_TRUE(seen[0].hipsKinematic);
    EXPECT_TRUE(seen[0].colliderOn);
    EXPECT_TRUE(seen[0].zonesActive);
    EXPECT_EQ(seen[0].target, &target);
    EXPECT_EQ(seen[0].targetsCount, 1);
    EXPECT_EQ(attacker.TargetUnit(), nullptr);  // the attacker heard the death too

    // No frame runs between the hit and these checks, so the clean-up must be complete when
    // TakeDamage returns.
    EXPECT_FALSE(footman.GetAnimator()->Enabled());
    EXPECT_FALSE(footman.rBodyHips->IsKinematic());
    EXPECT_FALSE(footman.GetSceneObject().GetComponent<Collider>()->Enabled());
    EXPECT_FALSE(footman.hitZone->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(footman.detectZone->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(footman.fxShadow->Enabled());
    EXPECT_EQ(footman.TargetUnit(), nullptr);
    EXPECT_EQ(target.TargetedCount(), 0);
    EXPECT_EQ(target.OnDie.Count(), 0u);  // the dying footman let go of its target's death
    EXPECT_EQ(attacker.GetSceneObject().GetComponent<UnitFootman>()->TargetedCount(), 0);
}

TEST_F(UnitDeath, ACallbackThatLeavesDuringTheDeathDoesNotStopTheOthers) {
    UnitFootman& footman = Footman();
    std::vector<std::string> calls;
    // Declared ahead of the lambda and captured by reference, because the token exists only once
    // Add has returned, while the lambda needs it later to remove itself.
    EventToken self;
    footman.OnDie.Add([&](Unit&) { calls.push_back("first"); });
    self = footman.OnDie.Add([&](Unit&) {
        calls.push_back("leaving");
        footman.OnDie.Remove(self);
    });
    footman.OnDie.Add([&](Unit&) { calls.push_back("last"); });
    footman.TakeDamage(1, false);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "leaving", "last"}));
    EXPECT_EQ(footman.OnDie.Count(), 2u);
}

TEST_F(UnitDeath, TheBodyIsRemovedThreeSecondsAfterDeath) {
    UnitFootman& footman = Footman();
    // A handle that can still be asked after the object is gone; the plain reference to the
    // footman must not be used by then.
    const Ref<SceneObject> body(&footman.GetSceneObject());
    footman.TakeDamage(1, false);
    Seconds(2.9f);
    EXPECT_TRUE(body.IsAlive());
    // Brings the total to 3.1 seconds, so the two checks leave a tenth of a second on either side
    // of the mark.
    Seconds(0.2f);
    EXPECT_FALSE(body.IsAlive());
}

// The hips fly along the push of the last positional hit, even when a hit of the first form
// kills, and lie still when the unit never had such a hit.
struct RagdollPush : FootmanRig, ::testing::TestWithParam<bool> {};

TEST_P(RagdollPush, TheLastPositionalHitPushesTheHips) {
    const bool hadPositionalHit = GetParam();
    UnitFootman& footman = Footman({.life = 2});
    Frames(2);
    if (hadPositionalHit) {
        footman.TakeDamage(1, glm::vec3(0.0f), {1.0f, 0.0f, 0.0f}, false);
    } else {
        footman.TakeDamage(1, false);
    }
    // Life goes from 2 to 1 to 0, and this killing blow carries no push, so any sideways speed
    // must come from the force stored by the first hit.
    footman.TakeDamage(1, true);
    ASSERT_TRUE(footman.IsDead());
    Frames(2);
    const glm::vec3 velocity = footman.rBodyHips->Velocity();
    if (hadPositionalHit) {
        EXPECT_GT(velocity.x, 2.0f);
    } else {
        EXPECT_NEAR(velocity.x, 0.0f, 0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Footman, RagdollPush, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "AfterAPositionalHit" : "WithoutOne"; });

// The physics does not follow a living soldier's bones; its ragdoll still falls forward.
TEST_F(UnitDeath, ASoldierKilledOnTheMoveFallsAtItsSpeed) {
    UnitFootman& footman = Footman();
    Transform& root = footman.GetTransform();
    constexpr float kSpeed = 4.0f;
    for (int i = 0; i < 30; ++i) {
        // Moves 4/60, about 0.067 units, per frame: 4 units a second if a frame lasts a sixtieth
        // of a second, and 2 units over the whole loop.
        root.SetPosition(root.Position() + glm::vec3(kSpeed / 60.0f, 0.0f, 0.0f));
        Frames(1);
    }
    footman.TakeDamage(1, true);
    ASSERT_TRUE(footman.IsDead());
    Frames(2);
    EXPECT_GT(footman.rBodyHips->Velocity().x, 0.5f * kSpeed);
}

TEST_F(UnitDeath, RagdollWakesOnlyTheActiveSkeleton) {
    UnitFootman& footman = Footman();
    SceneObject& root = footman.GetSceneObject();
    // The results are dereferenced unchecked, so this path must match the object names in the
    // footman's template.
    Transform* hand = root.GetTransform().Find("Model")->Find("hips")->Find("spine")->Find("arm_r")->Find("hand_r");
    SceneObject& inactiveBone = Child(hand->GetSceneObject(), "Inactive");
    PhysicsBody& inactive = Bone(inactiveBone, 1.0f, glm::vec3(0.1f));
    inactiveBone.SetActive(false);
    // Called directly, without a death, so the checks below see the effect of the ragdoll switch
    // alone.
    footman.ActivateRagdoll();
    EXPECT_TRUE(root.GetComponent<PhysicsBody>()->IsKinematic());  // outside the animator's object
    EXPECT_FALSE(footman.rBodyHips->IsKinematic());
    EXPECT_TRUE(inactive.IsKinematic());
}

}  // namespace
}  // namespace legion
