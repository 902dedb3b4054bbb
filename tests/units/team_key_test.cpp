#include <string>

#include <gtest/gtest.h>

#include "legion/legion_rig.h"
#include "ranged/ranged_rig.h"

namespace legion {
namespace {

// Soldiers that nobody takes as a target (three attackers already count each one), so that
// every zone stays on and what touches it is up to the physics alone.
template <class Rig>
struct TeamWorld : Rig {
    UnitFootman& Soldier(const std::string& name, const std::string& group, const glm::vec3& position, bool ai = true) {
        // The this-> is needed because Footman comes from a base that depends on the template
        // parameter.
        UnitFootman& f = this->Footman({.name = name, .group = group, .aiMode = ai, .position = position});
        f.SetTargetedCount(3);
        return f;
    }
    // Reports the contacts of the last physics step, so run frames after placing or changing a
    // unit before asking.
    bool Touches(Collider_Assistant& zone, Unit& unit) {
        return this->engine.Physics().AreTouching(*zone.Collider(), *unit.GetSceneObject().template GetComponent<Collider>());
    }
};

struct FootmanTeams : TeamWorld<test::RangedRig>, ::testing::Test {};

TEST_F(FootmanTeams, ZonesPairWithEnemiesOnly) {
    UnitFootman& hunter = Soldier("Hunter", "Legion", {0.0f, 0.0f, 0.0f});
    // Ally and enemy mirror each other at x = 0.3 and -0.3, equally far from the hunter and from
    // the archer. Distance therefore cannot explain a different result; the group must.
    UnitFootman& ally = Soldier("Ally", "Legion", {0.3f, 0.0f, 1.0f}, false);
    UnitFootman& enemy = Soldier("Enemy", "Enemy", {-0.3f, 0.0f, 1.0f}, false);
    UnitArcher& archer = Archer({.name = "Archer", .group = "Legion", .position = {0.0f, 0.0f, 3.0f}});
    Frames(2);
    EXPECT_FALSE(Touches(*hunter.detectZone, ally));
    EXPECT_FALSE(Touches(*hunter.hitZone, ally));
    EXPECT_FALSE(Touches(*hunter.detectZone, archer));
    EXPECT_FALSE(Touches(*archer.detectZone, ally));
    EXPECT_TRUE(Touches(*hunter.detectZone, enemy));
    EXPECT_TRUE(Touches(*hunter.hitZone, enemy));
    EXPECT_TRUE(Touches(*archer.detectZone, enemy));
}

TEST_F(FootmanTeams, AChangedGroupMovesTheUnitToTheOtherSideFromTheNextStep) {
    UnitFootman& hunter = Soldier("Hunter", "Legion", {0.0f, 0.0f, 0.0f});
    UnitFootman& other = Soldier("Other", "", {0.0f, 0.0f, 3.0f}, false);
    Frames(2);
    EXPECT_TRUE(Touches(*hunter.detectZone, other));
    // The unit is not moved by the test, so the lost contact comes from the new group. Changing
    // back afterwards shows that the switch works in both directions.
    other.SetGroupID("Legion");
    Frames(2);
    EXPECT_FALSE(Touches(*hunter.detectZone, other));
    other.SetGroupID("");
    Frames(2);
    EXPECT_TRUE(Touches(*hunter.detectZone, other));
}

// The side can only change through SetGroupID, which keys the colliders anew; a plain write to
// the text would leave the physics filter on the old side.
template <class T>
concept SideWritableAsText = requires(T unit) {
    unit.groupID = std::string();
};

TEST(UnitSide, ChangesOnlyThroughThePathThatKeysTheColliders) {
    EXPECT_FALSE(SideWritableAsText<Unit>);
    EXPECT_FALSE(SideWritableAsText<UnitFootman>);
    EXPECT_FALSE(SideWritableAsText<UnitArcher>);
}

struct HostageTeams : TeamWorld<test::LegionRig>, ::testing::Test {};

TEST_F(HostageTeams, AHostageThatJoinsLeavesItsFormerAlliesZonesForTheLegions) {
    // Zones wide enough to hold the hostage wherever the legion's formation takes it.
    UnitFootman& legionary = Soldier("Legionary", "Legion", {0.0f, 0.0f, 0.0f});
    UnitFootman& formerAlly = Soldier("Captor", "", {2.0f, 0.0f, 0.0f});
    legionary.UpdateDetectRange(40.0f);
    formerAlly.UpdateDetectRange(40.0f);
    UnitFootman& hostage = Soldier("Hostage", "", {1.0f, 0.0f, 2.0f}, false);
    Frames(2);
    // Fatal, because the checks after joining mean something only if the contacts started out the
    // other way round.
    ASSERT_TRUE(Touches(*legionary.detectZone, hostage));
    ASSERT_FALSE(Touches(*formerAlly.detectZone, hostage));
    // No SetGroupID call here: joining the legion must by itself move the hostage to the other
    // side.
    legion.AddUnit(hostage);
    Frames(2);
    EXPECT_FALSE(Touches(*legionary.detectZone, hostage));
    EXPECT_FALSE(Touches(*legionary.hitZone, hostage));
    EXPECT_TRUE(Touches(*formerAlly.detectZone, hostage));
}

}  // namespace
}  // namespace legion
