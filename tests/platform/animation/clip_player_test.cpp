/*
 * Drives a ClipPlayer through fixed engine ticks and checks where a one-second clip leaves the
 * object and its child. Attach adds the player with its clip, Frames advances time, and the tests
 * read the transforms back. Within the clip, finger x is ten times the time in seconds, so it
 * doubles as a clock for looping, stopping and restarting.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/animation/animation_system.h"
#include "platform/animation/clip_player.h"
#include "platform/engine/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "support/log_capture.h"

namespace legion {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A one-second loop: the hint slides its "finger" child from x 0 to 10 and pulses its own scale.
std::shared_ptr<MotionClip> HintClip() {
    auto clip = std::make_shared<MotionClip>();
    clip->name = "hint";
    clip->length = 1.0f;
    MotionClip::Track finger;
    finger.path = "finger";
    finger.positions = {{0.0f, {0, 0, 0}}, {1.0f, {10, 0, 0}}};
    MotionClip::Track self;
    // With no path set, this track acts on the player's own object; at 0.25 s the scale is halfway
    // from 1 to 2.
    self.scales = {{0.0f, glm::vec3(1.0f)}, {0.5f, glm::vec3(2.0f)}, {1.0f, glm::vec3(1.0f)}};
    clip->tracks = {finger, self};
    return clip;
}

struct ClipPlayerTest : ::testing::Test {
    Engine engine;
    Scene& scene = engine.CreateScene("Test");
    SceneObject& hint = scene.CreateObject("Tutor");
    Transform& finger = hint.CreateChild("finger").GetTransform();

    // Built in a batch, as a scene load does, so the fields are in place before it comes alive.
    ClipPlayer& Attach(bool playOnEnable = true) {
        engine.BeginBatch();
        ClipPlayer& p = hint.AddComponent<ClipPlayer>();
        p.playOnEnable = playOnEnable;
        p.clip = HintClip();
        engine.EndBatch();
        return p;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(kFrame);
    }
};

// 15 frames are 0.25 s, so x = 2.5. Another 60 reach 1.25 s, which wraps to the same pose.
TEST_F(ClipPlayerTest, LoopsOverItsOwnObjectAndNamedChildren) {
    Attach();
    Frames(15);
    EXPECT_NEAR(finger.LocalPosition().x, 2.5f, 1e-3f);
    EXPECT_NEAR(hint.GetTransform().LocalScale().x, 1.5f, 1e-3f);
    Frames(60);
    EXPECT_NEAR(finger.LocalPosition().x, 2.5f, 1e-3f);
    EXPECT_NEAR(hint.GetTransform().LocalScale().x, 1.5f, 1e-3f);
}

TEST_F(ClipPlayerTest, HeldEndIsNotMarkedMovedEveryFrame) {
    ClipPlayer& player = Attach();
    auto held = std::make_shared<MotionClip>(*HintClip());
    held->wrap = ClipWrap::Hold;
    player.clip = held;
    Frames(70);
    EXPECT_EQ(finger.LocalPosition(), glm::vec3(10, 0, 0));
    const uint64_t version = finger.Version();
    Frames(3);
    // An unchanged version shows that holding the end leaves the transform unmarked, not merely
    // equal in value.
    EXPECT_EQ(finger.Version(), version);
}

TEST_F(ClipPlayerTest, StopFreezesWherePlayLeftAndPlayStartsOver) {
    ClipPlayer& player = Attach();
    Frames(30);
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    Frames(10);
    EXPECT_NEAR(finger.LocalPosition().x, 5.0f, 1e-3f);
    player.Play();
    // Starting over gives 0.1 s and x = 1; resuming from the stop would give 6.
    Frames(6);
    EXPECT_NEAR(finger.LocalPosition().x, 1.0f, 1e-3f);
}

TEST_F(ClipPlayerTest, WaitsForPlayWhenNotSetToPlayOnEnable) {
    ClipPlayer& player = Attach(false);
    Frames(10);
    EXPECT_FLOAT_EQ(finger.LocalPosition().x, 0.0f);
    player.Play();
    // Time spent waiting does not count: 40 frames would give 6.67.
    Frames(30);
    EXPECT_NEAR(finger.LocalPosition().x, 5.0f, 1e-3f);
}

TEST_F(ClipPlayerTest, InactiveObjectIsNotEvaluatedAndRestartsWhenBack) {
    ClipPlayer& player = Attach();
    EXPECT_EQ(engine.Animation().ClipPlayerCount(), 1u);
    Frames(30);
    hint.SetActive(false);
    EXPECT_EQ(engine.Animation().ClipPlayerCount(), 0u);
    Frames(10);
    EXPECT_NEAR(player.Time(), 0.5, 1e-4);
    hint.SetActive(true);
    // The time stood at 0.5 s while inactive; with playOnEnable set, coming back starts from 0.
    EXPECT_NEAR(player.Time(), 0.0, 1e-9);
}

TEST_F(ClipPlayerTest, MissingChildIsReportedAndTheRestStillPlays) {
    finger.GetSceneObject().SetName("thumb");
    // Capturing starts before Attach so that a warning raised while attaching is counted too. One
    // warning over 15 frames means it is not repeated each frame.
    LogCapture log;
    Attach();
    Frames(15);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_NE(log.Lines()[0].text.find("finger"), std::string::npos);
    EXPECT_NEAR(hint.GetTransform().LocalScale().x, 1.5f, 1e-3f);
}

}  // namespace
}  // namespace legion
