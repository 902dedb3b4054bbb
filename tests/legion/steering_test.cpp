/*
 * Measures how the drag handler turns pixels into sideways movement of the carrier, and how
 * borders, releases, presses and the disabled state bound it. SteeringTest calls the handler
 * directly on a marching legion of 15, so one Drag stands for one frame's pointer movement; the
 * press, volley and rate tests send pointer events through the input and need frames to deliver
 * them. The numbers follow one chain: pixels over screen width give a target, deltaSoft eases a
 * fifth of the way towards it at 60 frames per second, and a hundredth of deltaSoft is the step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "legion_rig.h"

namespace legion::test {
namespace {

// A marching legion of 15, with the drag handler called straight after a 1/60 s frame.
struct SteeringTest : ::testing::Test {
    LegionRig rig;
    // Declared after rig, which must exist before Join can run.
    std::vector<UnitFootman*> footmen = rig.Join(15);

    SteeringTest() {
        rig.Frames(30);  // stand on the grid
        rig.legion.OnInputStart({});
    }
    void Drag(float pixels) { rig.legion.OnInputDelta({pixels, 0.0f, 0.0f}); }
};

TEST_F(SteeringTest, AHundredthOfTheScreenAimsTheStepAtTwenty) {
    rig.legion.borderMinX = -100.0f;
    rig.legion.borderMaxX = 100.0f;
    Drag(10.0f);
    EXPECT_NEAR(rig.legion.deltaSoft.x, 4.0f, 1e-4f) << "a fifth of the way";
    // 10 of 1000 pixels aim at 20. The first call goes from 0 to 4; after 60 more the remaining
    // gap is 20 × 0.8^61, far below the tolerance.
    for (int i = 0; i < 60; ++i) Drag(10.0f);
    EXPECT_NEAR(rig.legion.deltaSoft.x, 20.0f, 1e-3f);
    const float before = rig.CarrierX();
    Drag(10.0f);
    EXPECT_NEAR(rig.CarrierX() - before, 0.2f, 1e-4f);
}

TEST_F(SteeringTest, AFastSwipeIsCappedAtHalfAUnitPerFrame) {
    rig.legion.borderMinX = -100.0f;
    rig.legion.borderMaxX = 100.0f;
    const float before = rig.CarrierX();
    // Uncapped, 1000 pixels would aim at 2000 and ease to 400 in one call; the cap of 50 makes the
    // step 0.5.
    Drag(1000.0f);
    EXPECT_EQ(rig.legion.deltaSoft.x, 50.0f);
    EXPECT_NEAR(rig.CarrierX() - before, 0.5f, 1e-5f);
}

TEST_F(SteeringTest, HoldingStillDecaysTheStepByAFifth) {
    rig.legion.deltaSoft = {10.0f, 0.0f, 0.0f};
    rig.legion.borderMinX = -100.0f;
    rig.legion.borderMaxX = 100.0f;
    Drag(0.0f);
    EXPECT_NEAR(rig.legion.deltaSoft.x, 8.0f, 1e-5f);
}

struct ClampCase {
    float borderMin;
    float borderMax;
    float startX;
    float dragPixels;
    float expectedX;
};

class BorderClamp : public ::testing::TestWithParam<ClampCase> {};

// The 15 standing footmen span 4.5 along x: half width 2.25.
TEST_P(BorderClamp, KeepsTheBlockInsideOrDecidesByTheLowBound) {
    const ClampCase& c = GetParam();
    LegionRig rig;
    rig.Join(15);
    rig.Frames(30);
    rig.mover.GetTransform().SetPosition({c.startX, 0.0f, 0.0f});
    rig.Frames(30);
    rig.legion.OnInputStart({});
    rig.legion.borderMinX = c.borderMin;
    rig.legion.borderMaxX = c.borderMax;
    rig.legion.OnInputDelta({c.dragPixels, 0.0f, 0.0f});
    EXPECT_NEAR(rig.CarrierX(), c.expectedX, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, BorderClamp,
                         ::testing::Values(ClampCase{-3.0f, 3.0f, 0.7f, 1000.0f, 0.75f},     // right stop
                                           ClampCase{-3.0f, 3.0f, -0.7f, -1000.0f, -0.75f},  // left stop
                                           ClampCase{-3.0f, 3.0f, 0.0f, 0.0f, 0.0f},         // inside, untouched
                                           ClampCase{-1.0f, 1.0f, 0.0f, 0.0f, 1.25f},        // wider: below low
                                           ClampCase{-1.0f, 1.0f, 2.0f, 0.0f, -1.25f}));     // wider: otherwise high

TEST_F(SteeringTest, NearAnEdgeTheSpreadShrinksByATenthAwayItReturnsByATwentieth) {
    // Block x from −2.25 to 2.25 against borders ±2.4: near the right edge, carrier at 0.
    rig.legion.borderMinX = -2.4f;
    rig.legion.borderMaxX = 2.4f;
    Drag(0.0f);
    const float x = rig.CarrierX();
    // With the carrier at 0 the goal is 0.6 / -2.4 = -0.25, and a tenth of the way from 1 to it
    // gives 0.875.
    const float goal = (-2.4f + 3.0f - x) / -2.4f;  // x ≤ 0 picks the left border
    EXPECT_NEAR(rig.legion.formationOffsetMultiplier, 1.0f + (goal - 1.0f) * 0.1f, 1e-4f);

    rig.legion.borderMinX = -100.0f;
    rig.legion.borderMaxX = 100.0f;
    rig.legion.formationOffsetMultiplier = 0.5f;
    Drag(0.0f);
    EXPECT_NEAR(rig.legion.formationOffsetMultiplier, 0.525f, 1e-5f);
}

TEST_F(SteeringTest, AReleaseStandsEveryFootmanOnItsPlacementFacingForwardWithinAThirdOfASecond) {
    for (int i = 0; i < 60; ++i) {
        rig.Frames(1);
        Drag(5.0f);
    }
    rig.legion.OnInputEnd({});
    rig.Frames(20);
    for (const auto& ref : rig.legion.units) {
        // The index comes from the address, so ref has to stay a reference into units; a copy
        // would have no place in the array.
        const size_t i = static_cast<size_t>(&ref - rig.legion.units.data());
        EXPECT_NEAR(glm::distance(ref->GetTransform().Position(), rig.legion.placements[i].position), 0.0f, 1e-3f);
        EXPECT_NEAR(ref->GetTransform().Forward().z, 1.0f, 1e-5f);
    }
}

TEST_F(SteeringTest, PressesAndReleasesWaitOutTheCounterVolley) {
    rig.legion.OnInputEnd({});
    rig.Frames(30);
    const glm::vec3 standing = rig.legion.placements[0].position;
    rig.legion.inSpecialAttackMode = true;
    rig.script.PointerDown({500, 100});
    rig.Frames(10);
    EXPECT_FALSE(rig.legion.move);
    EXPECT_TRUE(rig.legion.inFormation);
    rig.script.PointerUp();
    rig.Frames(1);
    // The clock has run on for over 40 frames since the halt; a release that restarted it would
    // leave it near zero.
    EXPECT_GT(rig.legion.lerpSpeed, 0.5f) << "the release did not restart the form-up clock";
    EXPECT_NEAR(glm::distance(rig.legion.placements[0].position, standing), 0.0f, 1e-5f);
}

TEST_F(SteeringTest, APressBeforeTheHaltEndsSetsEveryoneRunningAgainAfterHalfASecond) {
    rig.legion.OnInputEnd({});
    rig.Frames(1);
    rig.script.PointerDown({500, 100});
    rig.Frames(1);
    // This ends about a third of a second after the release, when row 3 has had its turn at 0.3 s.
    // The next 0.3 s passes the half second after the press.
    rig.Seconds(0.3f);  // the old routine still halts the back rows
    EXPECT_TRUE(footmen[14]->defenceMode);
    rig.Seconds(0.3f);
    for (UnitFootman* footman : footmen) EXPECT_FALSE(footman->defenceMode);
}

TEST_F(SteeringTest, ADisabledLegionIgnoresThePointerForGood) {
    rig.legion.OnInputEnd({});
    rig.legion.DisableLegion();
    rig.legion.EnableLegion();
    const glm::vec3 before = rig.mover.GetTransform().Position();
    rig.script.PointerDown({500, 100});
    rig.Frames(10);
    EXPECT_FALSE(rig.legion.move);
    EXPECT_EQ(rig.mover.GetTransform().Position(), before);
    footmen[0]->TakeDamage(100, true);
    EXPECT_EQ(rig.legion.units.size(), 15u) << "deaths no longer shrink the roster";
}

// One drag of the pointer, 300 pixels a second to the right for a second, played at a rate.
glm::vec3 CarrierAfterDrag(int framesPerSecond) {
    LegionRig rig;
    rig.Join(4);
    rig.legion.borderMinX = -100.0f;
    rig.legion.borderMaxX = 100.0f;
    rig.Frames(30);
    const float dt = 1.0f / static_cast<float>(framesPerSecond);
    rig.script.PointerDown({100.0f, 100.0f});
    rig.Frames(1, dt);
    // Each rate covers the same 300 pixels in one second: 10 a frame at 30 fps, 5 at 60, 2.5 at
    // 120.
    for (int f = 1; f <= framesPerSecond; ++f) {
        rig.script.PointerMove({100.0f + 300.0f * static_cast<float>(f) * dt, 100.0f});
        rig.Frames(1, dt);
    }
    for (int f = 0; f < framesPerSecond / 2; ++f) rig.Frames(1, dt);  // held still for half a second
    return rig.mover.GetTransform().Position();
}

TEST(SteeringRates, OneDragMovesTheCarrierAlikeAt30_60And120Fps) {
    const glm::vec3 at60 = CarrierAfterDrag(60);
    EXPECT_GT(at60.x, 3.0f);
    for (int rate : {30, 120}) {
        const glm::vec3 other = CarrierAfterDrag(rate);
        EXPECT_NEAR(other.x, at60.x, 0.01f) << rate << " fps";
        // The march differs by at most one frame of 8 units a second, from where the press lands.
        EXPECT_NEAR(other.z, at60.z, 0.15f) << rate << " fps";
    }
}

}  // namespace
}  // namespace legion::test
