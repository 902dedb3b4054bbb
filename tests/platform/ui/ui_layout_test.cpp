/*
 * Checks the arithmetic that turns anchors, pivot, position and size in canvas units into a
 * rectangle in window pixels, and the way back. Each test builds its own OverlayScene and reads
 * the results straight from the UiRect, the canvas or the overlay, without running a frame. The
 * expected numbers rest on a canvas reference of 1080 × 1920. Tests that leave the window size
 * alone count on the scene's 540 × 960, where one canvas unit is half a pixel. Y grows upwards.
 */
#include <gtest/gtest.h>

#include <string>

#include <glm/vec2.hpp>

#include "platform/ui/canvas.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/overlay.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/ui/ui_rect.h"
#include "support/overlay_scene.h"

namespace legion {
namespace {

using test::OverlayScene;

void ExpectNear(const glm::vec2& actual, const glm::vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// Size is added to the span between the anchors: with equal anchors it is the size itself, with
// spread anchors a negative size makes a margin. The field order matters, since the constants
// below are filled by position.
struct Layout {
    glm::vec2 anchorMin, anchorMax, pivot, position, size;
};

// Four placements that a portrait screen uses: a corner box, a box pinned to the opposite
// corner, a margin that stretches with the window, and a bar centred on the bottom edge.
const Layout kBottomLeftBox{{0, 0}, {0, 0}, {0, 0}, {100, 200}, {300, 100}};
// The pivot is the box's own upper right corner, so the box hangs inwards from the anchor. On a
// 1080 × 1920 canvas it runs from (860, 1800) to (1060, 1900), which half scale turns into (430,
// 900) and (530, 950).
const Layout kTopRightBox{{1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100}};
// On a 1080 × 1920 canvas the size comes to 980 × 1820, so 50 units stay free on every side, 25
// pixels at half scale.
const Layout kStretchedMargin{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100}};
const Layout kBottomBar{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {400, 80}};

struct LayoutCase {
    std::string name;
    glm::ivec2 window;
    float scale;  // pixels per canvas unit
    Layout layout;
    glm::vec2 min, max;  // pixels
};

class AnchorTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(AnchorTest, ScreenRectangleFollowsAnchorsAndPivot) {
    const LayoutCase& c = GetParam();
    OverlayScene ui;
    ui.engine.GetScreen().SetSize(c.window.x, c.window.y);
    UiRect& rect = ui.canvasObject.CreateChild("element").AddComponent<UiRect>();
    rect.anchorMin = c.layout.anchorMin;
    rect.anchorMax = c.layout.anchorMax;
    rect.pivot = c.layout.pivot;
    rect.anchoredPosition = c.layout.position;
    rect.size = c.layout.size;

    EXPECT_FLOAT_EQ(ui.canvas.ScaleFactor(), c.scale);
    const ScreenRect r = rect.GetScreenRect();
    ExpectNear(r.min, c.min);
    ExpectNear(r.max, c.max);
}

// 540 × 960 fits the reference exactly at half size; a square window is limited by its height
// (the canvas widens to 1920 × 1920); 1440 × 2400 is limited by its height too (1152 × 1920).
INSTANTIATE_TEST_SUITE_P(
    Windows, AnchorTest,
    ::testing::Values(
        LayoutCase{"PhoneCorner", {540, 960}, 0.5f, kBottomLeftBox, {50, 100}, {200, 150}},
        LayoutCase{"PhoneTopRight", {540, 960}, 0.5f, kTopRightBox, {430, 900}, {530, 950}},
        LayoutCase{"PhoneStretch", {540, 960}, 0.5f, kStretchedMargin, {25, 25}, {515, 935}},
        LayoutCase{"PhoneBottomBar", {540, 960}, 0.5f, kBottomBar, {170, 20}, {370, 60}},
        LayoutCase{"SquareCorner", {1080, 1080}, 0.5625f, kBottomLeftBox, {56.25f, 112.5f}, {225, 168.75f}},
        LayoutCase{"SquareTopRight", {1080, 1080}, 0.5625f, kTopRightBox, {956.25f, 1012.5f}, {1068.75f, 1068.75f}},
        LayoutCase{"SquareStretch", {1080, 1080}, 0.5625f, kStretchedMargin, {28.125f, 28.125f}, {1051.875f, 1051.875f}},
        LayoutCase{"SquareBottomBar", {1080, 1080}, 0.5625f, kBottomBar, {427.5f, 22.5f}, {652.5f, 67.5f}},
        LayoutCase{"TallCorner", {1440, 2400}, 1.25f, kBottomLeftBox, {125, 250}, {500, 375}},
        LayoutCase{"TallTopRight", {1440, 2400}, 1.25f, kTopRightBox, {1165, 2250}, {1415, 2375}},
        LayoutCase{"TallStretch", {1440, 2400}, 1.25f, kStretchedMargin, {62.5f, 62.5f}, {1377.5f, 2337.5f}},
        LayoutCase{"TallBottomBar", {1440, 2400}, 1.25f, kBottomBar, {470, 50}, {970, 150}}),
    [](const auto& p) { return p.param.name; });

TEST(UiLayoutTest, ChildIsLaidOutInsideItsParentsRectangle) {
    OverlayScene ui;
    // A 400 × 200 panel with its lower-left corner at (100, 100).
    SceneObject& panel = ui.Element(ui.canvasObject, "panel", {300, 200}, {400, 200});
    SceneObject& holder = panel.CreateChild("no rectangle");  // passed over by layout
    UiRect& child = holder.CreateChild("child").AddComponent<UiRect>();
    // The child hangs by the middle of its right edge on the middle of the panel's right edge,
    // (500, 200) in canvas units, so it covers x 450 to 500 and y 190 to 210.
    child.anchorMin = child.anchorMax = glm::vec2(1.0f, 0.5f);
    child.pivot = glm::vec2(1.0f, 0.5f);
    child.size = {50, 20};
    ExpectNear(child.GetScreenRect().min, glm::vec2(450, 190) * 0.5f);
    ExpectNear(child.GetScreenRect().max, glm::vec2(500, 210) * 0.5f);
}

TEST(UiLayoutTest, ScaleAndRotationTurnAboutThePivot) {
    OverlayScene ui;
    SceneObject& banner = ui.Element(ui.canvasObject, "banner", {540, 960}, {200, 100});
    UiRect& rect = *banner.GetComponent<UiRect>();
    // Unscaled, the banner is 100 × 50 pixels about (270, 480). Five times that is 500 × 250,
    // reaching 250 to each side and 125 up and down.
    banner.GetTransform().SetLocalScale({5, 5, 1});
    ExpectNear(rect.GetScreenRect().min, glm::vec2(20, 355));
    ExpectNear(rect.GetScreenRect().max, glm::vec2(520, 605));

    // The scale goes back to one first, so only the turn counts: the 100 × 50 box becomes 50 wide
    // and 100 tall about the same pivot.
    banner.GetTransform().SetLocalScale({1, 1, 1});
    banner.GetTransform().SetLocalEulerAngles({0, 0, 90});
    ExpectNear(rect.GetScreenRect().min, glm::vec2(245, 430));
    ExpectNear(rect.GetScreenRect().max, glm::vec2(295, 530));
    EXPECT_TRUE(rect.ContainsScreenPoint({270, 525}));  // inside only once turned upright
    EXPECT_FALSE(rect.ContainsScreenPoint({310, 480}));
    ExpectNear(rect.PivotScreenPosition(), glm::vec2(270, 480));
}

TEST(UiLayoutTest, LocalPositionShiftsTheElementForClipPlayers) {
    OverlayScene ui;
    SceneObject& hand = ui.Element(ui.canvasObject, "hand", {540, 960}, {100, 100});
    UiRect& rect = *hand.GetComponent<UiRect>();
    const glm::vec2 laidOut = rect.anchoredPosition;
    hand.GetTransform().SetLocalPosition({200, -40, 7});  // canvas units; z plays no part
    // The shift of (200, -40) units is (100, -20) pixels, added to the laid-out pivot at (270,
    // 480).
    ExpectNear(rect.PivotScreenPosition(), glm::vec2(370, 460));

    rect.SetPivotScreenPosition({270, 480});  // the shift stays, the layout makes up for it
    ExpectNear(rect.PivotScreenPosition(), glm::vec2(270, 480));
    ExpectNear(rect.anchoredPosition, laidOut - glm::vec2(200, -40));
}

// A quarter turn about x flattens the card to a line on screen, so even the pixel at its pivot
// must miss.
TEST(UiLayoutTest, ElementTurnedEdgeOnCatchesNothing) {
    OverlayScene ui;
    SceneObject& card = ui.Element(ui.canvasObject, "card", {540, 960}, {200, 100});
    card.GetTransform().SetLocalEulerAngles({90, 0, 0});
    EXPECT_FALSE(card.GetComponent<UiRect>()->ContainsScreenPoint({270, 480}));
}

TEST(UiLayoutTest, SettingThePivotOnScreenMovesTheAnchoredPosition) {
    OverlayScene ui;
    SceneObject& panel = ui.Element(ui.canvasObject, "panel", {300, 200}, {400, 200});
    // The parent's doubling has to be undone on the way from pixels to the child's anchored
    // position, or the child would land too far from the panel's pivot.
    panel.GetTransform().SetLocalScale({2, 2, 1});
    UiRect& child = panel.CreateChild("child").AddComponent<UiRect>();
    child.SetPivotScreenPosition({400, 700});
    ExpectNear(child.PivotScreenPosition(), glm::vec2(400, 700));
}

struct CentredCase {
    glm::ivec2 window;
    glm::vec3 screen;
    glm::vec2 centred;
};

class CentredTest : public ::testing::TestWithParam<CentredCase> {};

TEST_P(CentredTest, ScreenPointAsCanvasPositionAboutTheCentre) {
    OverlayScene ui;
    ui.engine.GetScreen().SetSize(GetParam().window.x, GetParam().window.y);
    ExpectNear(ui.canvas.ScreenToCentred(GetParam().screen), GetParam().centred);
}

// The pixel is divided by the scale, then half the canvas is taken off. In the square window 1080
// / 0.5625 gives 1920, less 960 leaves 960; in the tall one (0, 2400) / 1.25 gives (0, 1920), less
// (576, 960) leaves (-576, 960). The z of 7 must not matter.
INSTANTIATE_TEST_SUITE_P(Windows, CentredTest,
                         ::testing::Values(CentredCase{{540, 960}, {270, 480, 7}, {0, 0}},
                                           CentredCase{{540, 960}, {0, 0, 0}, {-540, -960}},
                                           CentredCase{{1080, 1080}, {1080, 1080, 0}, {960, 960}},
                                           CentredCase{{1440, 2400}, {0, 2400, 0}, {-576, 960}}));

TEST(UiLayoutTest, WorldPointToCentredCanvasNeedsACamera) {
    OverlayScene ui;
    ui.overlay.SetWorldToScreen(nullptr);  // the engine plugs in its main camera; take it away
    EXPECT_FALSE(ui.overlay.WorldToCanvas(ui.canvas, {0, 0, 0}).has_value());
    ui.overlay.SetWorldToScreen([](const glm::vec3& w) { return glm::vec3(270 + w.x, 480 + w.y, 10); });
    // The lambda puts this point at pixel (297, 432), which is (27, -48) from the window's centre
    // and twice that in canvas units.
    const std::optional<glm::vec2> p = ui.overlay.WorldToCanvas(ui.canvas, {27, -48, 0});
    ASSERT_TRUE(p.has_value());
    ExpectNear(*p, glm::vec2(54, -96));
}

}  // namespace
}  // namespace legion
