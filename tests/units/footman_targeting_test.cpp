/*
 * Checks how an autonomous footman finds, keeps and loses a target, and that a controlled one does
 * none of this. A trigger sphere reports who enters; taking a target counts up that unit's
 * attackers, listens for its death and switches the sphere off. When the target is lost, the
 * sphere is collapsed for three ends of frame and grown back, so units already inside enter again.
 * Since entries depend on physics, most tests run a few frames between a change and its check.
 * Without a target the same search repeats on a timer.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "units/footman_rig.h"

namespace legion {
namespace {

using test::FootmanRig;

// An autonomous footman at the origin facing +z, with a detect sphere of radius 5.
struct Targeting : FootmanRig, ::testing::Test {
    UnitFootman& hunter = Footman({.name = "Hunter", .aiMode = true});

    UnitFootman& Enemy(const std::string& name, const glm::vec3& position, const std::string& group = "Enemy") {
        return Footman({.name = name, .group = group, .position = position});
    }
    // One axis is enough, as the zone is scaled evenly between 0 and 1.
    float ZoneScale() { return hunter.detectZone->GetTransform().LocalScale().x; }
    // The tests below expect 0 when idle, 1 when running and 2 when attacking.
    int State() { return hunter.GetAnimator()->GetInteger("State"); }
};

TEST_F(Targeting, TheRangeIsTheDetectSpheresRadius) {
    EXPECT_FLOAT_EQ(hunter.detectionRange, 5.0f);
    hunter.UpdateDetectRange(25.0f);
    EXPECT_FLOAT_EQ(hunter.detectionRange, 25.0f);
    // The new range must reach the sphere itself, not only the field, or enemies at the new
    // distance would never enter.
    EXPECT_FLOAT_EQ(static_cast<CollisionSphere*>(hunter.detectZone->Collider())->Radius(), 25.0f);
}

TEST_F(Targeting, AnEnemyInsideTheZoneBecomesTheTarget) {
    UnitFootman& enemy = Enemy("Enemy", {0.0f, 0.0f, 4.0f});
    Frames(2);
    EXPECT_EQ(hunter.TargetUnit(), &enemy);
    EXPECT_EQ(enemy.TargetedCount(), 1);
    // The hunter subscribes to the death of its target, which is how it is released without
    // polling.
    EXPECT_EQ(enemy.OnDie.Count(), 1u);
}

// How many attackers are on a unit decides whether one more takes it.
struct TargetedCountCase {
    // Attackers already on the unit before the hunter looks at it.
    int count;
    bool taken;
};

// Targeting is already a test class, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
struct CrowdedTarget : Targeting, ::testing::WithParamInterface<TargetedCountCase> {};

TEST_P(CrowdedTarget, AtMostTwoAttackersLetAThirdJoin) {
    UnitFootman& enemy = Enemy("Enemy", {0.0f, 0.0f, 4.0f});
    enemy.SetTargetedCount(GetParam().count);
    Frames(2);
    EXPECT_EQ(hunter.TargetUnit() == &enemy, GetParam().taken);
    // With 2 attackers the hunter joins and makes it 3; with 3 it stays away and the count is left
    // at 3.
    EXPECT_EQ(enemy.TargetedCount(), GetParam().count + (GetParam().taken ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Footman, CrowdedTarget,
                         ::testing::Values(TargetedCountCase{0, true}, TargetedCountCase{2, true}, TargetedCountCase{3, false},
                                           TargetedCountCase{7, false}),
                         [](const auto& p) { return "Count" + std::to_string(p.param.count); });

// Group identity is the exact text: case, spaces and the empty text all count.
struct GroupCase {
    std::string hunter;
    std::string other;
    bool enemies;
};

// Uses the bare rig and not Targeting, because the hunter's own group changes with each case.
struct GroupIdentity : FootmanRig, ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupIdentity, ExactTextDecidesAlliesAndTargets) {
    const GroupCase& c = GetParam();
    UnitFootman& hunter = Footman({.name = "Hunter", .group = c.hunter, .aiMode = true});
    UnitFootman& other = Footman({.name = "Other", .group = c.other, .position = {0.0f, 0.0f, 4.0f}});
    EXPECT_EQ(hunter.IsAllyOf(other), !c.enemies);
    EXPECT_EQ(other.IsEnemyOf(hunter), c.enemies);
    Frames(2);
    EXPECT_EQ(hunter.TargetUnit() == &other, c.enemies);
}

INSTANTIATE_TEST_SUITE_P(Unit, GroupIdentity,
                         ::testing::Values(GroupCase{"Legion", "Legion", false}, GroupCase{"Legion", "legion", true},
                                           GroupCase{"", "", false}, GroupCase{"", " ", true},
                                           GroupCase{"Enemy", "Enemy ", true}, GroupCase{"Legion", "", true}),
                         [](const auto& p) {
                             // Group texts may be empty or hold spaces, which test names cannot,
                             // so the index makes each name valid and unique.
                             return "Case" + std::to_string(p.index) + (p.param.enemies ? "_Enemies" : "_Allies");
                         });

TEST_F(Targeting, ADeadUnitIsNoTarget) {
    UnitFootman& enemy = Enemy("Enemy", {0.0f, 0.0f, 4.0f});
    enemy.TakeDamage(1, true);
    // The entry is reported by hand, so the refusal is tested even if physics would not report a
    // dead unit.
    hunter.DetectZone_OnTrigEnter(*enemy.GetSceneObject().GetComponent<Collider>(), nullptr);
    EXPECT_EQ(hunter.TargetUnit(), nullptr);
}

TEST_F(Targeting, ATargetBeyondTheRangeEscapes) {
    UnitFootman& enemy = Enemy("Enemy", {0.0f, 0.0f, 4.0f});
    enemy.SetTargetedCount(1);  // somebody else is on it too
    Frames(2);
    ASSERT_EQ(hunter.TargetUnit(), &enemy);
    ASSERT_EQ(enemy.TargetedCount(), 2);
    hunter.defenceMode = true;
    // 30 units away is far beyond the detection range of 5.
    enemy.GetTransform().SetPosition({0.0f, 0.0f, 30.0f});
    Frames(1);
    EXPECT_EQ(hunter.TargetUnit(), nullptr);
    // Only the hunter's own share is given back: 2 falls to 1, and its death callback is removed.
    EXPECT_EQ(enemy.TargetedCount(), 1);
    EXPECT_EQ(enemy.OnDie.Count(), 0u);
    EXPECT_EQ(State(), 0);
    EXPECT_TRUE(hunter.defenceMode);     // idle leaves an autonomous footman's defence alone
    EXPECT_FLOAT_EQ(ZoneScale(), 0.0f);  // re-detection under way
}

TEST_F(Targeting, ReDetectionCollapsesTheZoneForThreeEndsOfFrame) {
    // The routine runs up to its first wait as soon as it is started, so the zone is collapsed
    // before any frame has passed.
    hunter.StartRoutine(hunter.IE_ResetDetection());
    EXPECT_FLOAT_EQ(ZoneScale(), 0.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(ZoneScale(), 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(ZoneScale(), 1.0f);
}

TEST_F(Targeting, UnitsAlreadyInsideAreFoundAgainWhenTheTargetDies) {
    UnitFootman& first = Enemy("First", {0.0f, 0.0f, 2.0f});
    Frames(2);
    ASSERT_EQ(hunter.TargetUnit(), &first);
    // 3 units to the side is inside the radius of 5, but the unit enters while the hunter is busy.
    UnitFootman& second = Enemy("Second", {3.0f, 0.0f, 0.0f});
    Frames(2);
    ASSERT_EQ(hunter.TargetUnit(), &first);  // entered while a target was held: ignored
    first.TakeDamage(1, true);
    // The target is dropped during TakeDamage itself, with no frame in between.
    EXPECT_EQ(hunter.TargetUnit(), nullptr);
    EXPECT_EQ(State(), 0);
    Frames(2);
    EXPECT_EQ(hunter.TargetUnit(), nullptr);  // the zone is still collapsed
    // By now the zone is back at full size, and the second unit counts as entering although it has
    // not moved.
    Frames(3);
    EXPECT_EQ(hunter.TargetUnit(), &second);
    EXPECT_EQ(second.TargetedCount(), 1);
    EXPECT_EQ(first.TargetedCount(), 0);
}

// Entries are ignored while a target is held, so the zone is off then; the search restarts with
// the zone on and everything inside it heard again.
TEST_F(Targeting, TheZoneIsOffWhileATargetIsHeldAndBackWhenTheSearchRestarts) {
    // The same collider is read throughout, since it is switched on and off and not replaced.
    Collider& zone = *hunter.detectZone->Collider();
    UnitFootman& first = Enemy("First", {0.0f, 0.0f, 2.0f});
    Frames(2);
    ASSERT_EQ(hunter.TargetUnit(), &first);
    EXPECT_FALSE(zone.Enabled());
    UnitFootman& second = Enemy("Second", {3.0f, 0.0f, 0.0f});
    first.GetTransform().SetPosition({0.0f, 0.0f, 30.0f});
    Frames(1);
    ASSERT_EQ(hunter.TargetUnit(), nullptr);
    EXPECT_FALSE(zone.Enabled());  // back with the sphere, three ends of frame on
    Frames(1);
    EXPECT_FALSE(zone.Enabled());
    EXPECT_EQ(hunter.TargetUnit(), nullptr);
    Frames(3);
    EXPECT_EQ(hunter.TargetUnit(), &second);
    // Off again at once, because a new target is held.
    EXPECT_FALSE(zone.Enabled());
}

TEST_F(Targeting, ATargetWhoseObjectIsGoneLeavesTheZoneListening) {
    UnitFootman& enemy = Enemy("Enemy", {0.0f, 0.0f, 4.0f});
    Frames(2);
    ASSERT_EQ(hunter.TargetUnit(), &enemy);
    // The object is removed without dying or walking out of range, so neither of the usual ways of
    // letting go applies.
    engine.Destroy(enemy.GetSceneObject());
    Frames(2);
    EXPECT_TRUE(hunter.detectZone->Collider()->Enabled());
    UnitFootman& next = Enemy("Next", {0.0f, 0.0f, 3.0f});
    Frames(2);
    EXPECT_EQ(hunter.TargetUnit(), &next);
}

TEST(FootmanControlled, SwitchedTriggersAreKeptWhatEverATargetDid) {
    FootmanRig rig;
    UnitFootman& footman = rig.Footman({.aiMode = true});
    UnitFootman& enemy = rig.Footman({.name = "Enemy", .group = "Enemy", .position = {0.0f, 0.0f, 3.0f}});
    rig.Frames(2);
    ASSERT_EQ(footman.TargetUnit(), &enemy);
    // Switched off while a target is held, when the detect zone is already off. The request must
    // still be remembered, or the re-detection after the enemy's death would turn the zone back
    // on.
    footman.SwitchTriggers(false, false);
    enemy.TakeDamage(1, true);
    rig.Frames(5);
    EXPECT_FALSE(footman.detectZone->Collider()->Enabled()) << "the re-detection must not switch on a zone turned off";
}

TEST_F(Targeting, WithoutATargetTheZoneIsSearchedAgainEveryOneAndAHalfSeconds) {
    UnitFootman& enemy = Enemy("Enemy", {0.0f, 0.0f, 4.0f});
    // Three attackers are too many, so the hunter refuses the enemy when it enters.
    enemy.SetTargetedCount(3);
    Frames(2);
    ASSERT_EQ(hunter.TargetUnit(), nullptr);
    // There is room again, but the enemy is already inside and causes no new entry. At about 1.43
    // seconds nothing has changed; at about 1.63 the periodic search has begun, and four more
    // frames let the zone grow back.
    enemy.SetTargetedCount(0);
    Seconds(1.4f);
    EXPECT_EQ(hunter.TargetUnit(), nullptr);  // nothing entered since
    Seconds(0.2f);
    Frames(4);
    EXPECT_EQ(hunter.TargetUnit(), &enemy);
}

// The periodic re-detection shrinks the zone to nothing and grows it back: the zone keeps its
// physics proxy through it (none is made) and still hears the enemy that sat inside all along.
TEST_F(Targeting, ReDetectionKeepsTheZonesProxyAndHearsWhatIsInside) {
    UnitFootman& enemy = Enemy("Enemy", {0.0f, 0.0f, 4.0f});
    enemy.SetTargetedCount(3);
    Frames(2);
    ASSERT_EQ(hunter.TargetUnit(), nullptr);
    // Taken after both footmen are built and settled, so any later increase would come from the
    // re-detection.
    const size_t made = engine.Physics().ProxiesMade();
    enemy.SetTargetedCount(0);
    Seconds(1.6f);
    Frames(4);
    EXPECT_EQ(hunter.TargetUnit(), &enemy);
    EXPECT_EQ(engine.Physics().ProxiesMade(), made);
}

TEST_F(Targeting, ATargetWhoseObjectIsGoneCountsAsNone) {
    UnitFootman& enemy = Enemy("Enemy", {0.0f, 0.0f, 4.0f});
    Frames(2);
    ASSERT_EQ(hunter.TargetUnit(), &enemy);
    engine.Destroy(enemy.GetSceneObject());
    Frames(1);
    EXPECT_EQ(hunter.TargetUnit(), nullptr);
    // With its target gone the hunter must not go on running towards the old place.
    const glm::vec3 standing = hunter.GetTransform().Position();
    Seconds(0.5f);
    EXPECT_EQ(hunter.GetTransform().Position(), standing);
    // The search timer runs only while there is no target, so a value above 0 shows the hunter is
    // looking again.
    EXPECT_GT(hunter.checkTimer, 0.0f);
}

TEST_F(Targeting, TheHunterTurnsRunsAndAttacksWithinRange) {
    // Placed at a right angle to the hunter's facing, so it has to turn before its run leads
    // anywhere.
    UnitFootman& enemy = Enemy("Enemy", {4.0f, 0.0f, 0.0f});
    hunter.defenceMode = true;
    Frames(2);
    ASSERT_EQ(hunter.TargetUnit(), &enemy);
    EXPECT_EQ(State(), 1);
    EXPECT_TRUE(hunter.defenceMode);  // running leaves an autonomous footman's defence alone
    Seconds(2.0f);
    const glm::vec3 position = hunter.GetTransform().Position();
    const glm::vec3 toEnemy = enemy.GetTransform().Position() - position;
    EXPECT_NEAR(glm::length(toEnemy), hunter.attackRange, 0.1f);  // stopped once within reach
    // A dot product above 0.9999 allows less than one degree between the facing and the enemy.
    EXPECT_GT(glm::dot(hunter.GetTransform().Forward(), glm::normalize(toEnemy)), 0.9999f);
    EXPECT_FLOAT_EQ(position.y, 0.0f);
    EXPECT_EQ(State(), 2);
    // Attacking drops the defence, which running had left in place.
    EXPECT_FALSE(hunter.defenceMode);
}

TEST_F(Targeting, ATargetStandingOnTheHunterLeavesItsFacing) {
    // An enemy at the same position gives no direction to turn to, and normalising a zero vector
    // would yield NaN. The odd starting angle shows that the old facing is kept, not reset.
    hunter.GetTransform().SetEulerAngles({0.0f, 30.0f, 0.0f});
    const glm::quat facing = hunter.GetTransform().Rotation();
    UnitFootman& enemy = Enemy("Enemy", {0.0f, 0.0f, 0.0f});
    hunter.DetectZone_OnTrigEnter(*enemy.GetSceneObject().GetComponent<Collider>(), nullptr);
    Frames(3);
    const glm::quat now = hunter.GetTransform().Rotation();
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(now, facing)), 1.0f, 1e-5f);
    EXPECT_EQ(State(), 2);
}

TEST(FootmanControlled, NeverMovesTurnsOrTargetsByItself) {
    FootmanRig rig;
    UnitFootman& footman = rig.Footman({.name = "Controlled"});
    rig.Footman({.name = "Enemy", .group = "Enemy", .position = {0.0f, 0.0f, 3.0f}});
    EXPECT_FALSE(footman.detectZone->Collider()->Enabled());
    rig.Seconds(2.0f);
    EXPECT_EQ(footman.TargetUnit(), nullptr);
    EXPECT_EQ(footman.GetTransform().Position(), glm::vec3(0.0f));
    // glm takes w first, so this is the identity rotation.
    EXPECT_EQ(footman.GetTransform().Rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(footman.checkTimer, 0.0f);
}

TEST(FootmanControlled, SwitchedTriggersTurnTheZonesOnAndOff) {
    FootmanRig rig;
    UnitFootman& footman = rig.Footman();
    // The first argument is for the hit zone and the second for the detect zone; opposite values
    // catch a mix-up of the two.
    footman.SwitchTriggers(false, true);
    EXPECT_FALSE(footman.hitZone->Collider()->Enabled());
    EXPECT_TRUE(footman.detectZone->Collider()->Enabled());
    footman.SwitchTriggers(true, false);
    EXPECT_TRUE(footman.hitZone->Collider()->Enabled());
    EXPECT_FALSE(footman.detectZone->Collider()->Enabled());
}

TEST(FootmanHitZone, WithoutAClashHandlerAnEnemyRunningInChangesNothing) {
    FootmanRig rig;
    UnitFootman& footman = rig.Footman();
    UnitFootman& enemy = rig.Footman({.name = "Enemy", .group = "Enemy", .position = {0.0f, 0.0f, 3.0f}});
    // Jumps from 3 to 0.6, within reach of the hit zone. This rig creates no clash handler, so the
    // contact must pass without harm to either side.
    enemy.GetTransform().SetPosition({0.0f, 0.0f, 0.6f});
    rig.Frames(3);
    EXPECT_EQ(footman.life, 1);
    EXPECT_EQ(enemy.life, 1);
}

}  // namespace
}  // namespace legion
