/*
 * Runs the camera rig inside whole engine ticks and checks which virtual camera is live and where
 * the main camera ends up. The tests place virtual cameras, tick once so that the first live one
 * is taken without a blend, then change priorities, enabled states or targets and count frames. At
 * 0.02 s a frame, the one second blend lasts 50 frames, and the frame counts below are built on
 * that.
 */
#include <gtest/gtest.h>
#include <algorithm>

#include "platform/render/camera_rig.h"
#include "platform/engine/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/virtual_camera.h"

namespace legion {
namespace {

constexpr float kFrame = 0.02f;  // divides the 1 s blend into whole frames

// The scene and the rig are references into the engine, so the engine has to stay declared first.
struct CameraRigTest : ::testing::Test {
    Engine engine;
    Scene& scene = engine.CreateScene("Test");
    CameraRig& rig = engine.Cameras();

    // Cameras are enabled in the order they are made, which decides between equal priorities.
    VirtualCamera& Make(const std::string& name, int priority, const glm::vec3& position, float fov = 60) {
        auto& c = scene.CreateObject(name).AddComponent<VirtualCamera>();
        c.priority = priority;
        c.fieldOfView = fov;
        c.GetTransform().SetPosition(position);
        return c;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Tick(kFrame);
    }
    glm::vec3 MainPosition() const { return rig.Main().Position(); }
};

TEST_F(CameraRigTest, HighestPriorityIsLiveAndTheFirstIsACut) {
    Make("low", 5, {0, 0, 0});
    // The winner is made between the two others, so neither "first made" nor "last made" would
    // pass for "highest priority".
    VirtualCamera& high = Make("high", 20, {0, 10, 0}, 40);
    Make("mid", 10, {5, 0, 0});
    Frames(1);
    EXPECT_EQ(rig.Live(), &high);
    EXPECT_FALSE(rig.IsBlending());
    EXPECT_EQ(MainPosition(), glm::vec3(0, 10, 0));
    EXPECT_FLOAT_EQ(rig.Main().FieldOfView(), 40.0f);
}

TEST_F(CameraRigTest, OnATieTheLatestEnabledWins) {
    VirtualCamera& a = Make("a", 10, {0, 0, 0});
    VirtualCamera& b = Make("b", 10, {1, 0, 0});
    Frames(1);
    EXPECT_EQ(rig.Live(), &b);
    // Off and on again makes this camera the latest enabled, though it was made first.
    a.SetEnabled(false);
    a.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(rig.Live(), &a);
}

TEST_F(CameraRigTest, ChangeOfLiveCameraBlendsOverOneSecondEasedInAndOut) {
    VirtualCamera& menu = Make("menu", 20, {0, 0, 0}, 60);
    Make("game", 10, {10, 0, 0}, 40);
    Frames(1);
    menu.SetEnabled(false);
    // This frame both switches the live camera and takes the first step of the blend, so it counts
    // as frame 1 of 50. A steady blend would already be at 0.2 of the 10 units here, far over the
    // 0.01 allowed.
    Frames(1);
    EXPECT_TRUE(rig.IsBlending());
    const float early = MainPosition().x;
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 0.01f) << "eased in: the first frame moves only a little";
    Frames(24);  // 0.5 s into the blend: an in-out ease is half way
    EXPECT_NEAR(MainPosition().x, 5.0f, 1e-3f);
    EXPECT_NEAR(rig.Main().FieldOfView(), 50.0f, 1e-3f);
    // Frame 49 of 50: still blending and just short of the target. The single frame after it ends
    // the blend exactly on the target.
    Frames(24);
    EXPECT_TRUE(rig.IsBlending());
    EXPECT_GT(MainPosition().x, 9.99f);
    EXPECT_LT(MainPosition().x, 10.0f);
    Frames(1);
    EXPECT_FALSE(rig.IsBlending());
    EXPECT_EQ(MainPosition(), glm::vec3(10, 0, 0));
    EXPECT_FLOAT_EQ(rig.Main().FieldOfView(), 40.0f);
}

// A low view blending to a high one climbs first and passes above the straight line, and still
// lands exactly on the target.
TEST_F(CameraRigTest, AnArcedBlendClimbsBeforeItTravelsAndLandsOnTheTarget) {
    rig.SetBlendArc(4.0f);
    VirtualCamera& menu = Make("menu", 20, {0, 2, 10});
    Make("game", 10, {0, 19, -14});
    Frames(1);
    menu.SetEnabled(false);
    Frames(13);  // about a quarter of the blend
    const glm::vec3 early = MainPosition();
    // Travel and height are compared as fractions of their whole way: z runs 24 units from 10 to
    // -14, y runs 17 from 2 to 19. At z 4 the travel is 0.25, so the height has to be above 0.45
    // of its way, that is above y 9.65.
    const float travelled = (10.0f - early.z) / 24.0f;
    EXPECT_GT((early.y - 2.0f) / 17.0f, travelled + 0.2f) << "height leads the travel";
    float lowest = early.y;
    // With the 13 frames before, these 40 run past the end of the blend at 50, so the landing is
    // watched for a dip as well.
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        lowest = std::min(lowest, MainPosition().y);
    }
    EXPECT_GE(lowest, early.y - 1e-3f) << "never dips back down";
    Frames(10);
    EXPECT_FALSE(rig.IsBlending());
    EXPECT_NEAR(glm::distance(MainPosition(), glm::vec3(0, 19, -14)), 0.0f, 1e-3f);
}

TEST_F(CameraRigTest, BlendFollowsAMovingTargetCamera) {
    VirtualCamera& menu = Make("menu", 20, {0, 0, 0});
    VirtualCamera& game = Make("game", 10, {10, 0, 0});
    Frames(1);
    menu.SetEnabled(false);
    Frames(10);
    // The target moves after 10 frames of the blend. The 50 that follow outlast the 40 still to
    // go, so the view has to be at the new place and not at x 10.
    game.GetTransform().SetPosition({20, 0, 0});
    Frames(50);
    EXPECT_EQ(MainPosition(), glm::vec3(20, 0, 0));
}

TEST_F(CameraRigTest, ChangeInTheMiddleOfABlendStartsFromTheCurrentView) {
    VirtualCamera& menu = Make("menu", 20, {0, 0, 0});
    Make("game", 10, {10, 0, 0});
    Frames(1);
    menu.SetEnabled(false);
    Frames(25);
    const glm::vec3 midway = MainPosition();
    // Half way, at about x 5, the menu camera takes over again. Starting from the game camera
    // would show x near 10 and a cut would show 0; the tolerance rules out both.
    menu.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(rig.Live(), &menu);
    EXPECT_NEAR(MainPosition().x, midway.x, 0.05f) << "no jump";
}

TEST_F(CameraRigTest, FollowKeepsTheOffsetAndLooksAtTheTarget) {
    Transform& legion = scene.CreateObject("legion").GetTransform();
    VirtualCamera& cam = Make("cam", 10, {0, 0, 0});
    cam.follow = &legion;
    cam.followOffset = {0, 6, -8};
    cam.lookAt = &legion;
    Frames(1);
    legion.SetPosition({0, 0, 30});
    Frames(1);
    // Without damping set, the offset is met in the same frame: (0, 0, 30) plus (0, 6, -8). The
    // object looked at then falls on the middle of the viewport, 0.5 in both directions.
    EXPECT_EQ(MainPosition(), glm::vec3(0, 6, 22));
    const glm::vec3 ahead = rig.Main().WorldToViewport(legion.Position());
    EXPECT_NEAR(ahead.x, 0.5f, 1e-4f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-4f);
}

TEST_F(CameraRigTest, DampedFollowLagsButArrives) {
    Transform& target = scene.CreateObject("target").GetTransform();
    VirtualCamera& cam = Make("cam", 10, {0, 0, 0});
    cam.follow = &target;
    cam.followOffset = {0, 0, 0};
    cam.followDamping = 0.2f;
    // Settles the camera on the target first, so that the lag measured next comes from the move
    // alone.
    Frames(1);
    target.SetPosition({10, 0, 0});
    Frames(1);
    EXPECT_GT(MainPosition().x, 0.0f);
    EXPECT_LT(MainPosition().x, 2.0f);
    // Another 3 s, enough for the rest of the 10 units to shrink below a thousandth.
    Frames(150);
    EXPECT_NEAR(MainPosition().x, 10.0f, 1e-3f);
}

TEST_F(CameraRigTest, WithNoCameraTheViewStaysWhereItWas) {
    VirtualCamera& only = Make("only", 10, {3, 0, 0});
    Frames(1);
    Destroy(only.GetSceneObject());
    Frames(2);
    // Live() has to turn null and not keep pointing at the destroyed camera, while the main camera
    // holds its last position.
    EXPECT_EQ(rig.Live(), nullptr);
    EXPECT_EQ(MainPosition(), glm::vec3(3, 0, 0));
}

}  // namespace
}  // namespace legion
