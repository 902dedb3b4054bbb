/*
 * Plays one whole command from press to halt on the code-built legion: fifteen footmen form up,
 * march and steer for three seconds, then stop one row after another. RowsDefending condenses the
 * footmen's defenceMode into one flag per row, and the test compares that pattern after each 0.1 s
 * step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "legion_rig.h"

namespace legion::test {
namespace {

// Rows start as true and one running footman turns its row false, so a row nobody stands in would
// read as defending. Unit i is matched to placement i, which holds only while no one has died
// since the last layout.
std::vector<bool> RowsDefending(const LegionControl& legion) {
    std::vector<bool> rows(static_cast<size_t>(legion.rows), true);
    for (size_t i = 0; i < legion.units.size(); ++i) {
        const auto row = static_cast<size_t>(legion.placements[i].rowIndex);
        rows[row] = rows[row] && legion.units[i]->defenceMode;
    }
    return rows;
}

// Fifteen footmen marched for 3 s with a drag to the right, then released.
TEST(LegionScenario, MarchSteerAndHaltRowByRow) {
    LegionRig rig;
    rig.legion.GenerateUnits(0, nullptr);  // no template: nothing to copy, nothing breaks
    rig.Join(15);
    rig.legion.EnableLegion();
    rig.Seconds(1.0f);
    for (const auto& footman : rig.legion.units) EXPECT_TRUE(footman->defenceMode);

    rig.script.PointerDown({500.0f, 300.0f});
    rig.Frames(1);
    EXPECT_TRUE(rig.legion.move);
    // Starts at 1 because the press already used the first of the 180 frames.
    for (int f = 1; f < 180; ++f) {
        rig.script.PointerMove({500.0f + 2.0f * static_cast<float>(f), 300.0f});
        rig.Frames(1);
    }
    const glm::vec3 carrier = rig.mover.GetTransform().Position();
    EXPECT_NEAR(carrier.z, 8.0f * 3.0f, 0.3f);
    EXPECT_GT(carrier.x, 0.3f) << "steered right";
    EXPECT_LE(carrier.x, rig.legion.borderMaxX - rig.legion.formationBounds.Size().x * 0.5f + 1e-4f);

    rig.script.PointerUp();
    rig.Frames(1);
    ASSERT_EQ(rig.legion.rows, 4);
    EXPECT_EQ(RowsDefending(rig.legion), (std::vector<bool>{true, false, false, false}));
    // After step 2, rows 0 to 2 defend and row 3 still runs: {true, true, true, false}.
    for (int row = 1; row < 4; ++row) {
        rig.Seconds(0.1f);
        std::vector<bool> expected(4, false);
        for (int r = 0; r <= row; ++r) expected[static_cast<size_t>(r)] = true;
        EXPECT_EQ(RowsDefending(rig.legion), expected) << "0.1 s step " << row;
    }
    rig.Seconds(0.3f);
    for (size_t i = 0; i < rig.legion.units.size(); ++i) {
        EXPECT_NEAR(glm::distance(rig.legion.units[i]->GetTransform().Position(), rig.legion.placements[i].position), 0.0f,
                    1e-3f);
    }
    EXPECT_NEAR(rig.mover.GetTransform().Position().z, carrier.z, 0.2f) << "halted";
}

}  // namespace
}  // namespace legion::test
