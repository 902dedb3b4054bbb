/*
 * Exercises the interface controller inside a running main scene: the sound and vibration
 * switches, the notice about reset settings, the win banner and the screen fades. Apart from one
 * test on the vibration service alone, the tests start a rig, call the controller and read the
 * stored value, icon, service or image that should have changed. Settings outlive a restart of the
 * same rig, which is how a remembered choice is checked. Whatever fades or moves needs frames to
 * pass before its end state can be read.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "game_flow/main_scene_rig.h"
#include "platform/services/audio.h"
#include "platform/ui/image.h"
#include "platform/core/scene_object.h"
#include "platform/assets/sprite.h"
#include "platform/core/transform.h"
#include "platform/services/vibration.h"
#include "game_flow/game_controller.h"
#include "platform/ui/text_label.h"
#include "ui/ui_controller.h"

namespace legion::test {
namespace {

struct AudioToggleTest : ::testing::Test {
    MainSceneRig rig;
    // Instance is read afresh at each call, so no reference to a controller is carried across
    // Restart().
    UIController& Ui() { return *UIController::Instance; }
    float Volume() { return rig.engine->GetAudio().Volume(); }
    bool IconIs(const std::shared_ptr<Sprite>& sprite) { return Ui().imgAudio->sprite == sprite; }
    void Restart() {
        rig.Start();
        rig.Frames(2);
    }
};

TEST_F(AudioToggleTest, EachPressFlipsTheSoundAndARestartRemembersIt) {
    rig.Frames(2);
    EXPECT_EQ(Volume(), 1.0f);
    EXPECT_TRUE(IconIs(Ui().spAudioOn));
    Ui().SwitchAudio();
    // The fallback of 1 differs from the expected -1, so a key that was never written fails here.
    EXPECT_EQ(rig.Store().GetInt(UIController::audioKey, 1), -1);
    EXPECT_EQ(Volume(), 0.0f);
    EXPECT_TRUE(IconIs(Ui().spAudioOff));

    Restart();
    EXPECT_EQ(Volume(), 0.0f) << "the game starts silent";
    EXPECT_TRUE(IconIs(Ui().spAudioOff));
    Ui().SwitchAudio();
    EXPECT_EQ(rig.Store().GetInt(UIController::audioKey, 1), 1);
    EXPECT_EQ(Volume(), 1.0f);
    EXPECT_TRUE(IconIs(Ui().spAudioOn));
}

TEST_F(AudioToggleTest, AStoredValueOfNeitherOneNorMinusOneCountsAsOff) {
    // The switch negates the stored number, so 7 becomes -7. Neither is 1, and the volume stays at
    // 0 both before and after the press.
    rig.Store().SetInt(UIController::audioKey, 7);
    Restart();
    EXPECT_EQ(Volume(), 0.0f);
    Ui().SwitchAudio();
    EXPECT_EQ(rig.Store().GetInt(UIController::audioKey, 1), -7);
    EXPECT_EQ(Volume(), 0.0f) << "only a stored -1 turns the sound back on";
}

// Vibration is stored as 1 or 0, unlike the sound's 1 and -1, so the two settings need different
// expected values.
struct VibrationToggleTest : AudioToggleTest {
    Vibration& Pulses() { return rig.engine->GetVibration(); }
    bool VibroIconIs(const std::shared_ptr<Sprite>& sprite) { return Ui().imgVibro->sprite == sprite; }
};

TEST_F(VibrationToggleTest, EachPressFlipsTheStoredSettingItsIconAndThePulsesAndARestartRemembersIt) {
    rig.Frames(2);
    EXPECT_TRUE(Pulses().Enabled()) << "on unless switched off";
    EXPECT_TRUE(VibroIconIs(Ui().spVibroOn));
    Ui().SwitchVibro();
    EXPECT_EQ(rig.Store().GetInt(UIController::vibrationKey, 1), 0);
    EXPECT_FALSE(Pulses().Enabled());
    EXPECT_TRUE(VibroIconIs(Ui().spVibroOff));
    EXPECT_EQ(Pulses().TakePendingPulse(), 0) << "switching off does not buzz";

    Restart();
    EXPECT_FALSE(Pulses().Enabled()) << "the game starts without vibration";
    EXPECT_TRUE(VibroIconIs(Ui().spVibroOff));
    // This is asked for while vibration is off, so it must be dropped and not held back until the
    // switch goes on.
    Pulses().Pulse(Vibration::levelEnd);
    EXPECT_EQ(Pulses().TakePendingPulse(), 0);
    Ui().SwitchVibro();
    EXPECT_EQ(rig.Store().GetInt(UIController::vibrationKey, 1), 1);
    EXPECT_TRUE(VibroIconIs(Ui().spVibroOn));
    EXPECT_EQ(Pulses().TakePendingPulse(), Vibration::perfectRelease) << "switching on buzzes once";
}

TEST_F(VibrationToggleTest, TheEndOfALevelPulsesWhereVibrationIsOn) {
    ASSERT_TRUE(rig.StartPlay());
    // Taking a pulse clears it, so one left over from starting play cannot be mistaken for the
    // pulse of the level's end.
    Pulses().TakePendingPulse();
    GameController::Instance->FinishGame("test");
    EXPECT_EQ(Pulses().TakePendingPulse(), Vibration::levelEnd);
}

// Of the pulses asked within one frame the longest is kept; nothing is kept while off.
TEST(Vibration, KeepsTheLongestPulseOfAFrameAndNoneWhileOff) {
    Vibration vibration;
    vibration.Pulse(Vibration::footmanFell);
    vibration.Pulse(Vibration::levelEnd);
    vibration.Pulse(Vibration::perfectRelease);
    // A negative length must not displace the longer pulse already held.
    vibration.Pulse(-5);
    EXPECT_EQ(vibration.TakePendingPulse(), Vibration::levelEnd);
    EXPECT_EQ(vibration.TakePendingPulse(), 0);
    vibration.Pulse(Vibration::footmanFell);
    vibration.SetEnabled(false);
    EXPECT_EQ(vibration.PendingPulse(), 0) << "switching off drops what was asked";
    vibration.Pulse(Vibration::footmanFell);
    EXPECT_EQ(vibration.TakePendingPulse(), 0);
}

// A settings file with one value of the wrong kind: the player is told once on the overlay, and
// the values that still read (the level reached) are kept.
TEST(ResetNotice, IsShownOnceAndTheRestOfTheProgressIsKept) {
    MainSceneRig rig;
    // The label is looked up at each call because the rig is started several times within this
    // test.
    const auto Notice = [] { return UIController::Instance->txtNotice.Get(); };
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Start() reads it. Coins is the value of the wrong kind here; Level is sound.
    std::ofstream(rig.data.Path() / "settings.json") << R"({"version": 1, "values": {"Level": 3, "Coins": true}})";
    rig.Start();
    ASSERT_TRUE(rig.UntilPhase(GamePhase::StartScreen));
    ASSERT_NE(Notice(), nullptr);
    EXPECT_TRUE(Notice()->GetSceneObject().ActiveInHierarchy());
    EXPECT_EQ(Notice()->text, UIController::resetNotice);
    EXPECT_EQ(GameController::Level(), 3);
    // Half a second beyond the notice's own time keeps the check clear of the exact moment it goes
    // away.
    rig.Seconds(UIController::noticeSeconds + 0.5f);
    EXPECT_FALSE(Notice()->GetSceneObject().ActiveInHierarchy());

    // The next start reads the file written back: nothing more to tell.
    rig.Start();
    rig.Frames(2);
    EXPECT_FALSE(Notice()->GetSceneObject().ActiveInHierarchy());
    EXPECT_EQ(GameController::Level(), 3);

    // A level written as 5.0 is a level, not damage.
    std::ofstream(rig.data.Path() / "settings.json") << R"({"version": 1, "values": {"Level": 5.0}})";
    rig.Start();
    rig.Frames(2);
    EXPECT_FALSE(Notice()->GetSceneObject().ActiveInHierarchy());
    EXPECT_EQ(GameController::Level(), 5);
}

TEST(Banners, AWinBannerDropsInKeepingItsTint) {
    MainSceneRig rig;
    ASSERT_TRUE(rig.StartPlay());
    UIController& ui = *UIController::Instance;
    // A tint other than white shows that only the alpha is animated: red, green and blue must come
    // through unchanged while alpha starts at 0 and the scale at 5.
    ui.imgWin->color = {0.8f, 0.6f, 0.2f, 1.0f};
    ui.Win();
    EXPECT_TRUE(ui.imgWin->GetSceneObject().ActiveSelf());
    EXPECT_EQ(ui.imgWin->color, glm::vec4(0.8f, 0.6f, 0.2f, 0.0f));
    EXPECT_EQ(ui.imgWin->GetTransform().LocalScale(), glm::vec3(5.0f));
    rig.Seconds(0.5f);
    EXPECT_NEAR(ui.imgWin->Alpha(), 1.0f, 1e-4f);
    EXPECT_NEAR(ui.imgWin->GetTransform().LocalScale().x, 1.0f, 1e-4f);
}

TEST(Fades, AFadeOutEndsSwitchedOffAndAFadeInStaysOpaque) {
    MainSceneRig rig;
    ASSERT_TRUE(rig.UntilPhase(GamePhase::StartScreen));
    rig.Seconds(0.5f);  // past the level's own fade from black
    UIController& ui = *UIController::Instance;
    ui.FadeIn(0.3f);
    // 0.4 seconds outlasts the fade of 0.3, so this reads the state that remains after it has
    // ended.
    rig.Seconds(0.4f);
    EXPECT_TRUE(ui.imgFade->Enabled());
    EXPECT_NEAR(ui.imgFade->Alpha(), 1.0f, 1e-4f);
    ui.FadeOut(0.3f);
    rig.Seconds(0.4f);
    // Being transparent is not enough: the image must also be disabled once the fade out is over.
    EXPECT_FALSE(ui.imgFade->Enabled());
    EXPECT_NEAR(ui.imgFade->Alpha(), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace legion::test
