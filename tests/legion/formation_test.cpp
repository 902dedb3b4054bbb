/*
 * Pins how a legion's block is laid out and who belongs to it: the grid for a head count, where
 * rows without an anchor go, and what joining, dying, picking up a hostage and destroying the
 * legion do to the roster. Layout tests call CalculatePlacements with a bare count, so they need
 * no footmen. Roster tests go through Join, TakeDamage or the trigger handler, then compare units,
 * placements and legionColliders. Units and placements share an index only until a death, which
 * shortens units and spheres but leaves placements alone until the next layout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "legion_rig.h"

namespace legion::test {
namespace {

// Offsets of each row's placements along the anchor's right, from the anchor.
std::vector<std::vector<float>> RowOffsets(const LegionControl& legion) {
    // Sized by the legion's own row count, so each placement's rowIndex must lie in [0, rows);
    // within a row the offsets keep the order of the placements.
    std::vector<std::vector<float>> rows(static_cast<size_t>(legion.rows));
    for (const Placement& p : legion.placements) {
        glm::vec3 anchor;
        glm::vec3 right;
        legion.RowAnchor(p.rowIndex, anchor, right);
        // The projection onto right drops the part along the march, so an offset is signed:
        // negative to the left of the anchor, positive to its right.
        rows[static_cast<size_t>(p.rowIndex)].push_back(glm::dot(p.position - anchor, right));
    }
    return rows;
}

// fullRow is what each row but the last must hold, lastRow the remainder. With 17 members the
// columns are the square root rounded up, 5, and the rows 17 / 5 rounded up, 4; three full rows
// take 15 and the last two stand at ±0.75.
struct GridCase {
    int members;
    int columns;
    int rows;
    std::vector<float> fullRow;
    std::vector<float> lastRow;
};

class GridTable : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridTable, SizesAndOffsets) {
    const GridCase& c = GetParam();
    LegionRig rig;
    rig.legion.CalculatePlacements(c.members);
    EXPECT_EQ(rig.legion.columns, c.columns);
    EXPECT_EQ(rig.legion.rows, c.rows);
    ASSERT_EQ(rig.legion.placements.size(), static_cast<size_t>(c.members));
    const auto rows = RowOffsets(rig.legion);
    ASSERT_EQ(rows.size(), static_cast<size_t>(c.rows));
    // Stops before the last row; r + 1 on the left avoids subtracting from an unsigned size. With
    // a single row the loop does nothing, which is why the one-member case can leave fullRow
    // empty.
    for (size_t r = 0; r + 1 < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), c.fullRow.size()) << "row " << r;
        for (size_t k = 0; k < c.fullRow.size(); ++k) EXPECT_NEAR(rows[r][k], c.fullRow[k], 1e-5f) << "row " << r;
    }
    ASSERT_EQ(rows.back().size(), c.lastRow.size());
    for (size_t k = 0; k < c.lastRow.size(); ++k) EXPECT_NEAR(rows.back()[k], c.lastRow[k], 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Counts, GridTable,
                         ::testing::Values(GridCase{1, 1, 1, {}, {0.0f}}, GridCase{3, 2, 2, {-0.75f, 0.75f}, {0.0f}},
                                           GridCase{5, 3, 2, {-1.5f, 0.0f, 1.5f}, {-0.75f, 0.75f}},
                                           GridCase{10, 4, 3, {-2.25f, -0.75f, 0.75f, 2.25f}, {-0.75f, 0.75f}},
                                           GridCase{15, 4, 4, {-2.25f, -0.75f, 0.75f, 2.25f}, {-1.5f, 0.0f, 1.5f}},
                                           GridCase{16, 4, 4, {-2.25f, -0.75f, 0.75f, 2.25f}, {-2.25f, -0.75f, 0.75f, 2.25f}},
                                           GridCase{17, 5, 4, {-3.0f, -1.5f, 0.0f, 1.5f, 3.0f}, {-0.75f, 0.75f}},
                                           GridCase{26, 6, 5, {-3.75f, -2.25f, -0.75f, 0.75f, 2.25f, 3.75f}, {-0.75f, 0.75f}},
                                           // A full last row is centred like the others.
                                           GridCase{9, 3, 3, {-1.5f, 0.0f, 1.5f}, {-1.5f, 0.0f, 1.5f}}));

// Two anchors cover z 0 and -1.5, so rows 2 and 3 must be extrapolated to -3 and -4.5 by the same
// spacing.
TEST(Formation, RowsPastTheLastAnchorLieBehindItOneSpacingEach) {
    LegionRig rig(2);
    rig.legion.CalculatePlacements(17);  // 5 × 4: rows 2 and 3 have no anchor
    ASSERT_EQ(rig.legion.rows, 4);
    for (const Placement& p : rig.legion.placements) {
        EXPECT_NEAR(p.position.z, -1.5f * static_cast<float>(p.rowIndex), 1e-5f) << "row " << p.rowIndex;
    }
}

TEST(Formation, ASingleAnchorStacksExtraRowsBehindItsForward) {
    LegionRig rig(1);
    rig.legion.CalculatePlacements(3);
    ASSERT_EQ(rig.legion.rows, 2);
    EXPECT_NEAR(rig.legion.placements.back().position.z, -LegionControl::unitDistance, 1e-5f);
}

TEST(Formation, JoinOrderDecidesPlacementAndEveryMemberHasOneSphere) {
    LegionRig rig;
    const auto footmen = rig.Join(5);
    EXPECT_EQ(rig.legion.legionColliders.size(), 5u);
    EXPECT_EQ(footmen.back()->GroupID(), "Legion");
    EXPECT_EQ(footmen.back()->GetSceneObject().Layer(), rig.Layer("Actor"));
    rig.Frames(30);
    EXPECT_NEAR(glm::distance(footmen.back()->GetTransform().Position(), rig.legion.placements.back().position), 0.0f, 1e-3f);
    for (const auto& sphere : rig.legion.legionColliders) {
        ASSERT_TRUE(sphere);
        EXPECT_TRUE(sphere->IsTrigger());
        EXPECT_EQ(sphere->Radius(), 2.0f);
    }
}

TEST(Formation, ADeathLeavesAGapUntilTheNextLayoutAndTakesOneSphere) {
    LegionRig rig;
    auto footmen = rig.Join(5);
    rig.Frames(30);
    const glm::vec3 lastPlace = footmen[4]->GetTransform().Position();
    // The death takes index 1 out of units, so footmen[4] is now units[3]. Matching it to
    // placements[3] would make it walk; it has to stay on its old spot instead.
    footmen[1]->TakeDamage(100, true);
    EXPECT_EQ(rig.legion.units.size(), 4u);
    EXPECT_EQ(rig.legion.legionColliders.size(), 4u);
    EXPECT_EQ(rig.legion.placements.size(), 5u) << "no new layout at a death";
    rig.Frames(10);
    EXPECT_NEAR(glm::distance(footmen[4]->GetTransform().Position(), lastPlace), 0.0f, 1e-4f) << "survivors hold their spot";
    EXPECT_FALSE(rig.legion.ContainsUnit(*footmen[1]));

    // The press reaches the legion only when a frame runs; it then lays out the four survivors as
    // 2 × 2.
    rig.script.PointerDown({500, 100});
    rig.Frames(1);
    EXPECT_EQ(rig.legion.placements.size(), 4u) << "the press closes ranks";
    EXPECT_EQ(rig.legion.columns, 2);
    rig.Join(3);
    EXPECT_EQ(rig.legion.legionColliders.size(), rig.legion.units.size());
}

TEST(Formation, TheLastDeathDisablesTheLegionThenRaisesItsEndOnce) {
    LegionRig rig;
    auto footmen = rig.Join(2);
    int raised = 0;
    // Starts true so that the check below passes only if the handler ran and saw the legion
    // already disabled.
    bool enabledWhenRaised = true;
    rig.legion.OnLegionDie.Add([&] {
        ++raised;
        enabledWhenRaised = rig.legion.Enabled();
    });
    footmen[0]->TakeDamage(100, true);
    EXPECT_EQ(raised, 0);
    footmen[1]->TakeDamage(100, true);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(enabledWhenRaised);
    EXPECT_FALSE(rig.legionObject.ActiveSelf());
    EXPECT_TRUE(rig.legion.legionColliders.empty());
    EXPECT_EQ(rig.input.OnInputStart.Count(), 0u);
}

TEST(Formation, AllUnitsIsACopyAndOnlyMembersAreContained) {
    LegionRig rig;
    auto footmen = rig.Join(2);
    const auto copy = rig.legion.GetAllUnits();
    FootmanSetup outsider;
    outsider.name = "Outsider";
    UnitFootman& stranger = rig.Footman(outsider);
    EXPECT_FALSE(rig.legion.ContainsUnit(stranger));
    rig.legion.AddUnit(stranger);
    EXPECT_EQ(copy.size(), 2u);
    EXPECT_TRUE(rig.legion.ContainsUnit(stranger));
}

TEST(Formation, TheSameHostageJoinsOnce) {
    LegionRig rig;
    rig.Join(3);
    FootmanSetup plan;
    plan.name = "Hostage";
    plan.group = "Hostages";
    plan.position = {0.0f, 0.0f, 3.0f};
    UnitFootman& hostage = rig.Footman(plan);
    hostage.GetSceneObject().SetTag("Hostage");
    Collider& collider = *hostage.GetSceneObject().GetComponent<Collider>();
    // Called twice by hand, as two spheres touching the same hostage would; the second call must
    // find the hostage already in and change nothing.
    rig.legion.OnTrigEnter(collider, nullptr);
    rig.legion.OnTrigEnter(collider, nullptr);
    EXPECT_EQ(rig.legion.units.size(), 4u);
    EXPECT_EQ(rig.legion.legionColliders.size(), 4u);
    EXPECT_EQ(hostage.GroupID(), "Legion");
    EXPECT_FALSE(hostage.defenceMode) << "the newcomer runs";

    FootmanSetup plain;
    plain.name = "Bystander";
    UnitFootman& bystander = rig.Footman(plain);
    rig.legion.OnTrigEnter(*bystander.GetSceneObject().GetComponent<Collider>(), nullptr);
    EXPECT_EQ(rig.legion.units.size(), 4u) << "only colliders tagged Hostage join";
}

TEST(Formation, ADestroyedLegionLetsGoOfThePointer) {
    LegionRig rig;
    // The one listener here is the legion, so the zero counts further down show that it
    // unsubscribed itself.
    EXPECT_EQ(rig.input.OnInputStart.Count(), 1u);
    rig.engine.Destroy(rig.legionObject);
    rig.Frames(1);
    EXPECT_EQ(rig.input.OnInputStart.Count(), 0u);
    EXPECT_EQ(rig.input.OnInputDelta.Count(), 0u);
    EXPECT_EQ(rig.input.OnInputEnd.Count(), 0u);
    EXPECT_EQ(LegionControl::Instance, nullptr);
}

}  // namespace
}  // namespace legion::test
