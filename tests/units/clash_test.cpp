/*
 * Checks what happens when a footman's hit zone reaches another soldier: who loses life, which way
 * the dead are pushed and how many bursts appear. Each table row describes both soldiers and the
 * expected outcome, and one test body builds them, reports the contact by hand and compares. The
 * clash handler has to exist before the contact, since the soldiers reach it through its static
 * Instance. A separate test covers which handler holds that place when two are created.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/assets/asset_parser.h"
#include "ranged/ranged_rig.h"
#include "units/units_collide_handler.h"

namespace legion {
namespace {

using test::CountRoots;
using test::RangedRig;

enum class OtherKind { Footman, Archer };

// One contact (or two, when both hit zones reach) between a footman and another soldier.
struct ClashCase {
    // Used as the test's name, so it must be unique in the table and made of letters, digits or
    // underscores.
    std::string name;
    // The defaults describe two opposing footmen of life 1, neither defending, who kill each other
    // in one contact with one burst. A row names only what differs from that.
    OtherKind kind = OtherKind::Footman;
    std::string otherGroup = "Enemy";
    int callerLife = 1;
    int otherLife = 1;
    bool callerDefending = false;
    bool otherDefending = false;
    bool otherDead = false;
    // Only valid for a footman, because the test casts the other soldier to UnitFootman to report
    // the second contact.
    bool bothZones = false;
    int callerLifeAfter = 0;
    int otherLifeAfter = 0;
    int bursts = 1;
};

struct Clash : RangedRig, ::testing::TestWithParam<ClashCase> {
    // Builds the burst from inline text, with a root named "Boom" that the test can count. Gives
    // null when the text does not parse.
    static std::shared_ptr<const ObjectTemplate> Burst(Engine& engine) {
        AssetErrors errors;
        const std::string path = "prefabs/test_burst.prefab.json";
        auto plan = ParseTemplateText(engine.Director().Assets(), path, R"({"root": {"id": "b", "name": "Boom"}})", errors);
        return plan ? std::make_shared<ObjectTemplate>(plan, path) : nullptr;
    }
};

TEST_P(Clash, HurtsAsTheRulesSayAndShowsTheBurst) {
    const ClashCase& c = GetParam();
    SceneObject& handlerObject = scene.CreateObject("Handler");
    auto& handler = handlerObject.AddComponent<UnitsCollideHandler>();
    handler.fxBoomPrefab = Burst(engine);
    ASSERT_EQ(UnitsCollideHandler::Instance, &handler);

    UnitFootman& caller = Footman({.name = "Caller", .life = c.callerLife});
    caller.defenceMode = c.callerDefending;
    Unit* other = nullptr;
    if (c.kind == OtherKind::Footman) {
        UnitFootman& footman =
            Footman({.name = "Other", .group = c.otherGroup, .life = c.otherLife, .position = {0.0f, 0.0f, 4.0f}});
        // Turned to face the caller, so that a push along its own facing points to -z and can be
        // told from the caller's push to +z.
        footman.GetTransform().SetForward({0.0f, 0.0f, -1.0f});
        footman.defenceMode = c.otherDefending;
        other = &footman;
    } else {
        UnitArcher& archer = Archer({.name = "Other",
                                     .group = c.otherGroup,
                                     .life = c.otherLife,
                                     .position = {0.0f, 0.0f, 4.0f},
                                     .detectRadius = 1.0f});
        other = &archer;
    }
    // 100 is more than any life in the table, so the other is dead before the contact takes place.
    if (c.otherDead) other->TakeDamage(100, true);

    // The callback is called directly, so the number of contacts is exact and does not depend on
    // the physics step.
    caller.HitZone_OnTrigEnter(*other->GetSceneObject().GetComponent<Collider>(), nullptr);
    if (c.bothZones) {
        static_cast<UnitFootman*>(other)->HitZone_OnTrigEnter(*caller.GetSceneObject().GetComponent<Collider>(), nullptr);
    }

    EXPECT_EQ(caller.life, c.callerLifeAfter);
    if (!c.otherDead) {
        EXPECT_EQ(other->life, c.otherLifeAfter);
    }
    EXPECT_EQ(CountRoots(scene, "Boom"), c.bursts);
    if (c.bursts > 0) {
        // The caller stands at z 0 and the other at z 4, so the burst belongs halfway between
        // them, at 2.
        EXPECT_NEAR(scene.FindRoot("Boom")->GetTransform().Position().z, 2.0f, 1e-4f);
    }
    // The push is checked only for a footman killed by the contact itself, not for one that was
    // dead beforehand.
    if (c.kind == OtherKind::Footman && !c.otherDead && other->IsDead()) {
        EXPECT_NEAR(static_cast<UnitFootman*>(other)->hitForce.z, 1.0f, 1e-4f) << "pushed the way the caller faces";
    }
    if (caller.IsDead() && c.kind == OtherKind::Footman) {
        EXPECT_NEAR(caller.hitForce.z, -1.0f, 1e-4f);
    }
}

// In the row with both zones, each of the two contacts costs both footmen one life, so 3 falls to
// 1 on either side and two bursts are left in the scene.
INSTANTIATE_TEST_SUITE_P(
    Melee, Clash,
    ::testing::Values(ClashCase{.name = "TwoFootmenOfLifeOneBothDie"},
                      ClashCase{.name = "BothZonesReachTwoHitsEach",
                                .callerLife = 3,
                                .otherLife = 3,
                                .bothZones = true,
                                .callerLifeAfter = 1,
                                .otherLifeAfter = 1,
                                .bursts = 2},
                      ClashCase{.name = "DefendingOtherHurtsOnlyTheCaller", .otherDefending = true, .otherLifeAfter = 1},
                      ClashCase{.name = "DefendingCallerHurtsOnlyTheOther", .callerDefending = true, .callerLifeAfter = 1},
                      ClashCase{.name = "ArcherDiesFootmanUntouched", .kind = OtherKind::Archer, .callerLifeAfter = 1},
                      ClashCase{.name = "DefenceDoesNotSaveAnArcher",
                                .kind = OtherKind::Archer,
                                .otherLife = 2,
                                .callerDefending = true,
                                .callerLifeAfter = 1,
                                .otherLifeAfter = 1},
                      ClashCase{.name = "DeadOtherCausesNothing", .otherDead = true, .callerLifeAfter = 1, .bursts = 0},
                      ClashCase{.name = "OwnSideCausesNothing",
                                .otherGroup = "Legion",
                                .callerLifeAfter = 1,
                                .otherLifeAfter = 1,
                                .bursts = 0}),
    [](const auto& p) { return p.param.name; });

TEST(ClashHandler, TheLatestCreatedIsTheOne) {
    RangedRig rig;
    auto& first = rig.scene.CreateObject("First").AddComponent<UnitsCollideHandler>();
    auto& second = rig.scene.CreateObject("Second").AddComponent<UnitsCollideHandler>();
    EXPECT_EQ(UnitsCollideHandler::Instance, &second);
    // Destroying the older handler must not clear Instance, which by now points to the newer one.
    // The frame that follows gives the destruction time to take effect.
    Destroy(first.GetSceneObject());
    rig.Frames(1);
    EXPECT_EQ(UnitsCollideHandler::Instance, &second);
}

}  // namespace
}  // namespace legion
