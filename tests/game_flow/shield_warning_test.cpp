/*
 * Follows the shield warning and its tutor moment, in which time slows and a hint appears while
 * the finger is down. The fixture starts play with a press that is never lifted, so each test
 * begins in the state that triggers the slowing. Tests then show the warning, move the scripted
 * pointer, let real time pass and read the time scale and the alphas.
 */
#include <gtest/gtest.h>

#include "game_flow/game_controller.h"
#include "main_scene_rig.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/core/time.h"

namespace legion::test {
namespace {

struct ShieldWarningTest : ::testing::Test {
    MainSceneRig rig;
    float TimeScale() { return rig.engine->GetTime().TimeScale(); }
    // Looked up on each call instead of kept, because restarting the rig replaces the engine and
    // the controller with it.
    GameController& Game() { return rig.Game(); }
    // Placed here and not in a constructor, where GoogleTest's fatal assertions can't be used.
    void SetUp() override { ASSERT_TRUE(rig.StartPlay()); }  // the finger stays down
};

TEST_F(ShieldWarningTest, WithTheFingerDownTheTutorSlowsTimeUntilTheRelease) {
    Game().ShowIndicator();
    rig.Seconds(0.35f);
    EXPECT_NEAR(TimeScale(), 0.1f, 1e-4f);
    EXPECT_NEAR(Game().cgShieldIndicator->alpha, 1.0f, 1e-4f) << "the warning fades in over 0.3 s of real time";
    rig.Seconds(0.35f);
    EXPECT_NEAR(Game().cgTutor->alpha, 1.0f, 1e-4f);
    EXPECT_TRUE(Game().imgTutorFade->Enabled());
    EXPECT_NEAR(Game().imgTutorFade->Alpha(), 0.5f, 1e-4f);

    rig.script->PointerUp();
    // The release takes effect when a frame reads the input, so one has to run before hasInput can
    // be checked.
    rig.Frames(1);
    EXPECT_FALSE(Game().hasInput);
    rig.Seconds(0.1f);
    // One frame beyond the 0.1 s, so that rounding seconds to whole frames can't leave the
    // restoring a step short.
    rig.Frames(1);
    EXPECT_EQ(TimeScale(), 1.0f) << "restored within 0.1 s of real time";
    rig.Seconds(0.4f);
    EXPECT_FALSE(Game().imgTutorFade->Enabled());
    EXPECT_NEAR(Game().cgShieldIndicator->alpha, 0.0f, 1e-4f);
}

TEST_F(ShieldWarningTest, AReleaseDuringTheSlowingStopsItsEffect) {
    Game().ShowIndicator();
    rig.Seconds(0.1f);
    // Makes sure the slowing had begun; otherwise the release would have nothing to stop and the
    // test would prove nothing.
    EXPECT_LT(TimeScale(), 1.0f);
    rig.script->PointerUp();
    rig.Seconds(0.3f);
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_NEAR(Game().cgTutor->alpha, 0.0f, 1e-4f) << "no hint once the finger is up";
}

// Lift in time, as the legion does on a perfect release, and press again at once: the warning's
// slowing and hint, still under way, must not come back with the new press.
TEST_F(ShieldWarningTest, APerfectReleaseEndsTheTutorMomentEvenIfThePressComesBackAtOnce) {
    // Three moments before the 0.35 s at which the first test finds time fully slowed, so the
    // release interrupts the slowing at different depths.
    for (float lift : {0.05f, 0.1f, 0.2f}) {
        SCOPED_TRACE("lift after " + std::to_string(lift) + " s, press again 0.05 s later");
        rig.Seconds(1.0f);
        Game().ShowIndicator();
        rig.Seconds(lift);
        rig.script->PointerUp();
        rig.Frames(1);
        Game().DoPerfect();
        rig.Seconds(0.05f);
        rig.script->PointerDown({540.0f, 500.0f});
        // Long enough for a slowing or hint left over from before the release to show itself.
        rig.Seconds(0.5f);
        EXPECT_EQ(TimeScale(), 1.0f);
        EXPECT_NEAR(Game().cgTutor->alpha, 0.0f, 1e-4f);
        rig.script->PointerUp();
        rig.Seconds(0.3f);
        // Each round adds a perfect release, and two of them end the tutor. Without the reset the
        // third round would show no slowing at all and pass for the wrong reason.
        rig.Store().SetInt("Tutor.Count", 0);
        // Puts the finger back down, as the next round's warning needs it to start the tutor
        // moment.
        rig.script->PointerDown({540.0f, 500.0f});
        rig.Frames(1);
    }
}

TEST_F(ShieldWarningTest, WithTheFingerUpOnlyTheWarningShows) {
    rig.script->PointerUp();
    rig.Seconds(0.3f);
    Game().ShowIndicator();
    // With the finger down, the hint is fully visible after these same 0.7 s, so its absence here
    // comes from the raised finger.
    rig.Seconds(0.7f);
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_NEAR(Game().cgTutor->alpha, 0.0f, 1e-4f);
    EXPECT_FALSE(Game().imgTutorFade->Enabled());
    EXPECT_NEAR(Game().cgShieldIndicator->alpha, 1.0f, 1e-4f);
}

TEST_F(ShieldWarningTest, TwoPerfectReleasesEndTheTutorForGood) {
    Game().DoPerfect();
    EXPECT_TRUE(Game().imgPerfect->Enabled());
    rig.Seconds(2.0f);
    EXPECT_FALSE(Game().imgPerfect->Enabled()) << "the badge goes after its 1 s hold and 0.5 s fade";
    Game().DoPerfect();
    EXPECT_EQ(rig.Store().GetInt("Tutor.Count", 0), 2);

    rig.Start();  // a later run of the game remembers the count
    ASSERT_TRUE(rig.StartPlay());
    GameController::Instance->ShowIndicator();
    // StartPlay has left the finger down again, so the stored count is what holds back the slowing
    // and the hint. The warning itself still appears.
    rig.Seconds(0.7f);
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_NEAR(GameController::Instance->cgTutor->alpha, 0.0f, 1e-4f);
    EXPECT_NEAR(GameController::Instance->cgShieldIndicator->alpha, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace legion::test
