/*
 * Checks that a position constraint moves an overlay element to the screen position of world
 * objects. A fixed top-down mapping replaces the camera, so the expected pixels can be worked out
 * by hand. Each test sets sources, ticks the engine and compares the element's pivot in window
 * pixels. The constraint has to act after the every-frame hooks, or it would trail a moving source
 * by a frame.
 */
#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/ui/position_constraint.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_rect.h"
#include "support/log_capture.h"
#include "support/overlay_scene.h"

namespace legion {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A camera looking down at the corridor: world x and z map to pixels, ten to the unit.
glm::vec3 TopDown(const glm::vec3& world) { return {270.0f + world.x * 10.0f, 480.0f + world.z * 10.0f, 20.0f}; }

// Walks its object along the corridor during every-frame hooks, as the legion does.
class Walker : public Component {
public:
    // Applied per frame without regard to elapsed time. Under TopDown one step is 5 pixels in x
    // and 10 in y.
    glm::vec3 step{0.5f, 0.0f, 1.0f};

protected:
    void OnFrame() override { GetTransform().Translate(step); }
};

void ExpectNear(const glm::vec2& actual, const glm::vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

struct ConstraintTest : ::testing::Test {
    test::OverlayScene ui;
    SceneObject& legion = ui.scene.CreateObject("legion");
    SceneObject& other = ui.scene.CreateObject("other");
    // The indicator sits in a scaled, offset panel, so following it takes the whole placement.
    SceneObject& panel = ui.Element(ui.canvasObject, "panel", {300, 200}, {400, 200});
    SceneObject& indicator = ui.Element(panel, "indicator", {0, 0}, {80, 80});
    UiRect& rect = *indicator.GetComponent<UiRect>();
    PositionConstraint& constraint = indicator.AddComponent<PositionConstraint>();

    ConstraintTest() {
        panel.GetTransform().SetLocalScale({1.5f, 1.5f, 1.0f});
        ui.overlay.SetWorldToScreen(TopDown);
    }
    void Frame() { ui.engine.Tick(kFrame); }
};

TEST_F(ConstraintTest, FollowsAMovingObjectInTheSameFrame) {
    constraint.SetSource(0, &legion.GetTransform());
    legion.AddComponent<Walker>();
    for (int i = 0; i < 5; ++i) {
        Frame();
        ExpectNear(rect.PivotScreenPosition(), glm::vec2(TopDown(legion.GetTransform().Position())));
    }
    // Five steps from the origin reach (2.5, 0, 5), which maps to 270 + 25 and 480 + 50. The fixed
    // value also catches a walker that never moved.
    ExpectNear(rect.PivotScreenPosition(), {295, 530});
}

TEST_F(ConstraintTest, WeightsBlendTheSources) {
    legion.GetTransform().SetPosition({0, 0, 0});
    other.GetTransform().SetPosition({8, 0, 4});
    constraint.SetSource(1, &other.GetTransform(), 3.0f);  // grows the list; source 0 is empty
    constraint.SetSource(0, &legion.GetTransform(), 1.0f);
    Frame();
    // The sources map to (270, 480) and (350, 520). With weights 1 and 3, x is (270 + 3 * 350) / 4
    // = 330 and y is (480 + 3 * 520) / 4 = 510.
    ExpectNear(rect.PivotScreenPosition(), {330, 510});
}

TEST_F(ConstraintTest, DestroyedSourceDropsOutOfTheBlend) {
    constraint.SetSource(0, &legion.GetTransform());
    constraint.SetSource(1, &other.GetTransform());
    other.GetTransform().SetPosition({10, 0, 10});
    Frame();
    // Equal default weights give the midpoint of (270, 480) and (370, 580). Once the second source
    // is gone, the first alone decides.
    ExpectNear(rect.PivotScreenPosition(), {320, 530});
    Destroy(other);
    Frame();  // gone at the end of this frame
    Frame();
    ExpectNear(rect.PivotScreenPosition(), {270, 480});
}

TEST_F(ConstraintTest, WithoutLiveSourcesTheElementStays) {
    // A living source with zero weight counts as none, so the total weight is zero and the element
    // must keep its place.
    constraint.SetSource(0, &legion.GetTransform(), 0.0f);
    const glm::vec2 before = rect.PivotScreenPosition();
    Frame();
    ExpectNear(rect.PivotScreenPosition(), before);
}

TEST_F(ConstraintTest, DisabledConstraintLeavesTheElement) {
    constraint.SetSource(0, &legion.GetTransform());
    legion.GetTransform().SetPosition({5, 0, 5});
    constraint.SetEnabled(false);
    const glm::vec2 before = rect.PivotScreenPosition();
    Frame();
    ExpectNear(rect.PivotScreenPosition(), before);
}

TEST_F(ConstraintTest, WaitsForACameraAndSaysSoOnce) {
    LogCapture log;
    // With no mapping, world positions can't be turned into pixels. The element stays put, and two
    // such frames produce just one warning.
    ui.overlay.SetWorldToScreen(nullptr);
    constraint.SetSource(0, &legion.GetTransform());
    legion.GetTransform().SetPosition({5, 0, 5});
    const glm::vec2 before = rect.PivotScreenPosition();
    Frame();
    Frame();
    ExpectNear(rect.PivotScreenPosition(), before);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    // Restoring the mapping is enough: the constraint keeps its source and catches up on the next
    // frame.
    ui.overlay.SetWorldToScreen(TopDown);
    Frame();
    ExpectNear(rect.PivotScreenPosition(), {320, 530});
}

}  // namespace
}  // namespace legion
