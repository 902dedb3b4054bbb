/*
 * Checks the easing curves as plain functions, then the tweens as a running engine moves them. The
 * curve tests call EvaluateEase directly, while the tween tests start tweens on objects of a test
 * scene and step the engine a fixed frame at a time. A tween moves only inside those steps, so
 * each duration turns into a frame count, and the tests read the result back from the animated
 * object or from a callback.
 */
#include <gtest/gtest.h>

#include "platform/ui/canvas_group.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/assets/material.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/animation/tweens.h"

namespace legion {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Penner's back ease-out: 1 + (s + 1)(t - 1)^3 + s (t - 1)^2.
float PennerBackOut(float t, float s) {
    // With t = 0.3 and s = 1.70158, u is -0.7 and the result is 1 - 0.9266 + 0.8338 = 0.9071. At t
    // = 1 both terms vanish, so the curve ends on 1 whatever s is.
    const float u = t - 1.0f;
    return 1.0f + (s + 1.0f) * u * u * u + s * u * u;
}

struct EaseCase {
    Ease ease;
    float t;
    float expected;
    // Rows that leave this out use the default, so the two OutBack rows computed with 1.70158 also
    // pin kDefaultOvershoot to that value.
    float overshoot = kDefaultOvershoot;
};

class EaseTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTest, MatchesItsFormula) {
    const EaseCase& c = GetParam();
    EXPECT_NEAR(EvaluateEase(c.ease, c.t, c.overshoot), c.expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Curves, EaseTest,
                         ::testing::Values(EaseCase{Ease::Linear, 0.25f, 0.25f}, EaseCase{Ease::InCubic, 0.5f, 0.125f},
                                           EaseCase{Ease::OutCubic, 0.5f, 0.875f}, EaseCase{Ease::OutQuad, 0.5f, 0.75f},
                                           EaseCase{Ease::InOutCubic, 0.25f, 0.0625f},
                                           EaseCase{Ease::InOutCubic, 0.75f, 0.9375f},
                                           EaseCase{Ease::OutCubic, 1.5f, 1.0f},  // clamped
                                           EaseCase{Ease::OutBack, 0.3f, PennerBackOut(0.3f, 1.70158f)},
                                           EaseCase{Ease::OutBack, 0.7f, PennerBackOut(0.7f, 1.70158f)},
                                           EaseCase{Ease::OutBack, 0.3f, PennerBackOut(0.3f, 8.0f), 8.0f},
                                           EaseCase{Ease::OutBack, 0.7f, PennerBackOut(0.7f, 8.0f), 8.0f},
                                           EaseCase{Ease::OutBack, 1.0f, 1.0f, 8.0f}),
                         [](const auto& p) { return "case" + std::to_string(p.index); });

TEST(EaseDefault, ProjectDefaultIsQuadraticOut) { EXPECT_EQ(kDefaultEase, Ease::OutQuad); }

TEST(EaseOvershoot, BackOutPeaksAboveOne) {
    float peak = 0.0f;
    // With an overshoot of 8 the curve tops out near t = 0.41 at about 1.94, well clear of the 1.5
    // asked for below.
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, EvaluateEase(Ease::OutBack, i / 100.0f, 8.0f));
    EXPECT_GT(peak, 1.5f);
}

struct TweenTest : ::testing::Test {
    // Must stay the first member: the scene and image references below are initialised from it, in
    // order of declaration.
    Engine engine;
    Scene& scene = engine.CreateScene("Test");
    Image& image = scene.CreateObject("img").AddComponent<Image>();

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(kFrame);
    }
};

TEST_F(TweenTest, FadeReachesItsTargetAndCompletesOnce) {
    int completions = 0;
    // Linear makes the half-way value predictable: 15 frames are 0.25 s of 0.5 s, so alpha is 0.5.
    // The default OutQuad would already be at 0.25.
    Tweens::Fade(image, 0.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Frames(15);
    EXPECT_NEAR(image.color.a, 0.5f, 1e-3f);
    Frames(15);
    EXPECT_FLOAT_EQ(image.color.a, 0.0f);
    Frames(10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(engine.Tweens().Count(), 0u);
}

TEST_F(TweenTest, ANewerFadeOfTheSameTargetWinsOverTheOneStillRunning) {
    image.color.a = 0.0f;
    bool firstCompleted = false;
    Tweens::Fade(image, 1.0f, 0.3f).OnComplete([&] { firstCompleted = true; });
    Frames(6);  // a quick player: the screen fades away while it still fades in
    Tweens::Fade(image, 0.0f, 0.3f);
    // Scale and fade share the image but not the value they move, so the new fade must leave this
    // one running.
    Tweens::Scale(image.GetTransform(), glm::vec3(2.0f), 0.3f);  // another channel runs on
    Frames(30);
    EXPECT_FLOAT_EQ(image.color.a, 0.0f);
    EXPECT_FALSE(firstCompleted) << "the replaced fade's completion (which may switch things off) never runs";
    EXPECT_FLOAT_EQ(image.GetTransform().LocalScale().x, 2.0f);

    // A delayed fade replaces nothing until it starts moving.
    Tweens::Fade(image, 1.0f, 0.3f);
    // After 30 frames (0.5 s) the first fade has ended at 1 and this one still waits. After 90
    // frames (1.5 s) it is past its 1.0 + 0.3 s.
    Tweens::Fade(image, 0.0f, 0.3f).SetDelay(1.0f);
    Frames(30);
    EXPECT_FLOAT_EQ(image.color.a, 1.0f);
    Frames(60);
    EXPECT_FLOAT_EQ(image.color.a, 0.0f);
}

TEST_F(TweenTest, GameTweensSlowDownRealTweensDoNot) {
    CanvasGroup& group = scene.CreateObject("g").AddComponent<CanvasGroup>();
    engine.GetTime().SetTimeScale(0.1f);
    Tweens::Fade(image, 0.0f, 0.5f).SetEase(Ease::Linear);
    Tweens::Fade(group, 0.0f, 0.5f).SetEase(Ease::Linear).SetRealTime();
    Frames(30);
    EXPECT_NEAR(image.color.a, 0.9f, 1e-3f);  // 0.05 s of game time out of 0.5 s
    EXPECT_FLOAT_EQ(group.alpha, 0.0f);
}

TEST_F(TweenTest, DelayPostponesTheStartValue) {
    Tweens::Fade(image, 0.0f, 0.2f).SetDelay(0.5f).SetEase(Ease::Linear);
    Frames(20);
    image.color.a = 0.4f;  // changed during the delay: the tween starts from here
    // The delay takes 30 frames, so 36 in all leave 6 frames, or 0.1 s of 0.2 s: half way from 0.4
    // is 0.2. Starting from the original alpha of 1 would give 0.5.
    Frames(16);
    EXPECT_NEAR(image.color.a, 0.2f, 0.02f);
}

TEST_F(TweenTest, DestroyedTargetStopsWithoutCallback) {
    bool completed = false;
    Tweens::Fade(image, 0.0f, 0.5f).OnComplete([&] { completed = true; });
    Frames(2);
    engine.Destroy(image.GetSceneObject());
    Frames(60);
    EXPECT_FALSE(completed);
    EXPECT_EQ(engine.Tweens().Count(), 0u);
}

TEST_F(TweenTest, KillStopsAndKillCompleteFinishes) {
    auto h = Tweens::Fade(image, 0.0f, 1.0f);
    Frames(1);
    h.Kill();
    const float frozen = image.color.a;
    Frames(10);
    EXPECT_FLOAT_EQ(image.color.a, frozen);
    EXPECT_FALSE(h.IsActive());

    bool done = false;
    auto h2 = Tweens::Fade(image, 0.25f, 1.0f).OnComplete([&] { done = true; });
    Frames(1);
    // Kill(true) jumps to the end value and runs the completion, where the plain Kill above leaves
    // the value where it was.
    h2.Kill(true);
    EXPECT_FLOAT_EQ(image.color.a, 0.25f);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, ScaleRotationNumberAndColour) {
    Transform& t = scene.CreateObject("t").GetTransform();
    Tweens::Scale(t, {2, 2, 2}, 0.1f);
    const glm::quat target = Transform::FromEuler({0, 350, 0});
    Tweens::LocalRotation(t, target, 0.5f).SetEase(Ease::Linear);
    // Starts outside the 0 to 10 range, so the final 10 can only come from the callback.
    float last = -1.0f;
    Tweens::Number(0.0f, 10.0f, 0.5f, [&](float v) { last = v; });
    auto material = std::make_shared<Material>();
    material->SetColor("_Color", {1, 1, 1, 1});
    Tweens::Color(material, "_Color", {0, 0, 0, 1}, 0.5f);
    Frames(15);
    // Shortest way from 0 to 350 degrees turns back by 10 degrees: half way is -5.
    EXPECT_NEAR(Transform::ToEuler(t.LocalRotation()).y, 355.0f, 0.1f);
    Frames(15);
    EXPECT_FLOAT_EQ(t.LocalScale().x, 2.0f);
    EXPECT_FLOAT_EQ(last, 10.0f);
    EXPECT_FLOAT_EQ(material->GetColor("_Color").r, 0.0f);
}

TEST_F(TweenTest, DelayedCallRunsOnceAfterItsDelay) {
    int calls = 0;
    Tweens::Call(0.25f, [&] { ++calls; }).SetRealTime();
    engine.GetTime().SetTimeScale(0.0f);
    // 14 frames are 0.233 s and 16 are 0.267 s. Frame 15 falls right on the 0.25 s delay, where
    // rounding could decide, so it is not checked.
    Frames(14);
    EXPECT_EQ(calls, 0);
    Frames(2);
    EXPECT_EQ(calls, 1);
    Frames(20);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, CallbacksMayStartNewTweens) {
    int chained = 0;
    Tweens::Number(0, 1, 0.05f, [](float) {}).OnComplete([&] {
        // These calls are added while the engine is still inside its tick, so the update has to
        // cope with new tweens arriving from a callback.
        for (int i = 0; i < 20; ++i) Tweens::Call(0.0f, [&] { ++chained; });
    });
    Frames(10);
    EXPECT_EQ(chained, 20);
}

}  // namespace
}  // namespace legion
