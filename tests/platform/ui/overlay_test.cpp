/*
 * Builds a small overlay scene and checks which element a point hits, how presses travel from
 * scripted input to buttons and press bindings, and whether camera and overlay agree on the screen
 * size. Hit tests query the overlay directly after arranging the scene, with no frame in between.
 * Dispatch tests queue pointer events on the scripted source, and nothing is delivered until the
 * engine ticks. Handlers append to a shared list of strings, so the expected vectors check order
 * as well as occurrence.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/engine/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/input/input.h"
#include "platform/ui/overlay.h"
#include "platform/ui/press_binding.h"
#include "platform/core/scene_object.h"
#include "platform/input/scripted_input_source.h"
#include "platform/ui/text_label.h"
#include "platform/ui/touch_area.h"
#include "platform/render/camera.h"
#include "platform/render/camera_rig.h"
#include "support/overlay_scene.h"
#include "support/scene_test_types.h"

namespace legion {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
const glm::vec2 kCentre{270, 480};  // the middle of the window, in pixels
// Lies inside the full-size outer and inner groups but outside the back image. It hits nothing,
// because a canvas group by itself catches no pointer.
const glm::vec2 kEdge{10, 10};

// canvas
//   back      image, a large square behind everything
//   outer     canvas group
//     inner   canvas group
//       front   image over the centre
//         caption   text label over the same rectangle
//   late      touch area, a later sibling over the centre; inactive unless a case wants it
struct HitScene : test::OverlayScene {
    // Sizes are in canvas units, two to a window pixel here, and positions give an element's
    // centre from its parent's corner. So back reaches 200 pixels from the window's centre along
    // each axis, and front reaches 50. Members initialise in declaration order, so a parent has to
    // be declared before its children, and sibling order follows creation order.
    SceneObject& back = Element(canvasObject, "back", {540, 960}, {800, 800});
    SceneObject& outer = Element(canvasObject, "outer", {540, 960}, {1080, 1920});
    SceneObject& inner = Element(outer, "inner", {540, 960}, {1080, 1920});
    SceneObject& front = Element(inner, "front", {540, 960}, {200, 200});
    SceneObject& caption = Element(front, "caption", {100, 100}, {200, 200});
    SceneObject& late = Element(canvasObject, "late", {540, 960}, {100, 100});

    CanvasGroup& outerGroup = outer.AddComponent<CanvasGroup>();
    CanvasGroup& innerGroup = inner.AddComponent<CanvasGroup>();
    Image& backImage = back.AddComponent<Image>();
    Image& frontImage = front.AddComponent<Image>();
    TextLabel& captionLabel = caption.AddComponent<TextLabel>();
    TouchArea& lateArea = late.AddComponent<TouchArea>();

    // Left active, this element would cover the centre and win nearly every case that expects
    // front or back.
    HitScene() { late.SetActive(false); }

    // Turns a miss, which HitTest reports as null, into a word, so that a case can expect it like
    // an element's name.
    std::string HitName(const glm::vec2& point) const {
        const Graphic* hit = overlay.HitTest(point);
        return hit ? hit->GetSceneObject().Name() : "nothing";
    }
};

struct HitCase {
    // Also becomes the suffix of the generated test's name, so it must be unique within the suite
    // and use only letters, digits and underscores.
    std::string name;
    std::function<void(HitScene&)> arrange;
    glm::vec2 point;
    std::string expected;
};

// Each case gets its own HitScene, so one arrangement can't leak into the next.
class HitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitTest, TopmostCatchingElementWins) {
    HitScene ui;
    GetParam().arrange(ui);
    EXPECT_EQ(ui.HitName(GetParam().point), GetParam().expected);
}

// The point {270, 600} is 120 pixels below the centre: past front's 50, within back's 200. The
// unmodified scene yields front although the caption lies over it, so a label doesn't catch by
// default. Fading differs by source: a group at zero alpha lets the pointer through, while an
// image whose own alpha is zero still catches.
INSTANTIATE_TEST_SUITE_P(
    Cases, HitTest,
    ::testing::Values(
        HitCase{"ChildOverParent", [](HitScene&) {}, kCentre, "front"},
        HitCase{"OutsideTheChildTheBackCatches", [](HitScene&) {}, {270, 600}, "back"},
        HitCase{"OutsideEverything", [](HitScene&) {}, kEdge, "nothing"},
        HitCase{"HalfFadedGroupsStillCatch", [](HitScene& s) { s.outerGroup.alpha = s.innerGroup.alpha = 0.5f; }, kCentre,
                "front"},
        HitCase{"OuterGroupAtZeroLetsThrough", [](HitScene& s) { s.outerGroup.alpha = 0.0f; }, kCentre, "back"},
        HitCase{"InnerGroupAtZeroLetsThrough", [](HitScene& s) { s.innerGroup.alpha = 0.0f; }, kCentre, "back"},
        HitCase{"GroupNotCatchingLetsThrough", [](HitScene& s) { s.innerGroup.catchesPointer = false; }, kCentre, "back"},
        HitCase{"DisabledGroupIsIgnored",
                [](HitScene& s) {
                    // Zero alpha alone would let the pointer through to back. Getting front shows
                    // that a disabled group's alpha doesn't count.
                    s.outerGroup.alpha = 0.0f;
                    s.outerGroup.SetEnabled(false);
                },
                kCentre, "front"},
        HitCase{"ImageNotCatching", [](HitScene& s) { s.frontImage.catchesPointer = false; }, kCentre, "back"},
        HitCase{"DisabledImage", [](HitScene& s) { s.frontImage.SetEnabled(false); }, kCentre, "back"},
        HitCase{"InactiveElement", [](HitScene& s) { s.front.SetActive(false); }, kCentre, "back"},
        HitCase{"TransparentImageStillCatches", [](HitScene& s) { s.frontImage.SetAlpha(0.0f); }, kCentre, "front"},
        HitCase{"CaptionThatCatches", [](HitScene& s) { s.captionLabel.catchesPointer = true; }, kCentre, "caption"},
        HitCase{"LaterSiblingOnTop", [](HitScene& s) { s.late.SetActive(true); }, kCentre, "late"},
        HitCase{"InactiveCanvasCatchesNothing", [](HitScene& s) { s.canvasObject.SetActive(false); }, kCentre, "nothing"},
        HitCase{"HigherCanvasOnTop",
                [](HitScene& s) {
                    SceneObject& top = s.scene.CreateObject("top canvas");
                    top.AddComponent<Canvas>().sortOrder = 1;
                    s.Element(top, "popup", {540, 960}, {100, 100}).AddComponent<TouchArea>();
                },
                kCentre, "popup"},
        HitCase{"LowerCanvasBelow",
                [](HitScene& s) {
                    // This canvas is created after the scene's own, yet its element loses, so sort
                    // order outranks creation order between canvases.
                    SceneObject& below = s.scene.CreateObject("lower canvas");
                    below.AddComponent<Canvas>().sortOrder = -1;
                    s.Element(below, "underlay", {540, 960}, {100, 100}).AddComponent<TouchArea>();
                },
                kCentre, "front"}),
    [](const auto& p) { return p.param.name; });

// The product runs over the object's ancestors: 0.5 * 0.4 = 0.2 for the caption, then 0.5 once the
// inner group is disabled. The back image has no group above it and gets the neutral 1.
TEST(CanvasGroupTest, CombinedAlphaMultipliesEnabledGroupsAbove) {
    HitScene ui;
    ui.outerGroup.alpha = 0.5f;
    ui.innerGroup.alpha = 0.4f;
    EXPECT_FLOAT_EQ(CanvasGroup::CombinedAlpha(ui.caption), 0.2f);
    ui.innerGroup.SetEnabled(false);
    EXPECT_FLOAT_EQ(CanvasGroup::CombinedAlpha(ui.caption), 0.5f);
    EXPECT_FLOAT_EQ(CanvasGroup::CombinedAlpha(ui.back), 1.0f);
}

// A button with a caption, over a panel that listens for the pointer going down and up.
struct DispatchTest : ::testing::Test {
    HitScene ui;
    ScriptedInputSource& script = ui.engine.GetInput().UseSource<ScriptedInputSource>();
    Button& button = ui.front.AddComponent<Button>();
    PressBinding& panel = ui.back.AddComponent<PressBinding>();
    std::vector<std::string> calls;

    DispatchTest() {
        button.OnClicked.Add([this] { calls.push_back("click"); });
        panel.OnPointerDown.Add([this] { calls.push_back("panel down"); });
        panel.OnPointerUp.Add([this] { calls.push_back("panel up"); });
    }
    // Delivers whatever the script has queued since the last tick, then runs the frame's hooks.
    void Frame() { ui.engine.Tick(kFrame); }
};

// Both events fall between two ticks, so the press would be lost if input were only sampled as up
// or down once per frame.
TEST_F(DispatchTest, TapWithinOneFrameClicks) {
    script.PointerDown(kCentre);
    script.PointerUp();
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"click"}));
}

TEST_F(DispatchTest, ClickComesAtTheRelease) {
    script.PointerDown(kCentre);
    Frame();
    Frame();
    EXPECT_TRUE(calls.empty());
    // Front reaches 50 pixels from the centre, so a 20 pixel move stays on it.
    script.PointerMove(kCentre + glm::vec2(20, 0));  // still over the button
    script.PointerUp();
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"click"}));
}

// The release point is 170 pixels below the centre, off the button but on the panel. The panel
// stays silent too, since the release belongs to the element that took the press.
TEST_F(DispatchTest, PressDraggedOffTheButtonDoesNotClick) {
    script.PointerDown(kCentre);
    Frame();
    script.PointerMove({270, 650});
    script.PointerUp();
    Frame();
    EXPECT_TRUE(calls.empty());
}

TEST_F(DispatchTest, ReleaseOnTheButtonAfterAPressElsewhereDoesNotClick) {
    script.PointerDown({270, 650});
    Frame();
    script.PointerMove(kCentre);
    script.PointerUp();
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"panel down", "panel up"}));
}

// At kEdge there is no element under the pointer, yet the panel still gets its release, because it
// took the press.
TEST_F(DispatchTest, PressBindingHearsDownAtOnceAndUpWherever) {
    script.PointerDown({270, 650});
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"panel down"}));
    script.PointerMove(kEdge);
    Frame();
    script.PointerUp();
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"panel down", "panel up"}));
}

// The caption becomes the hit element but has no handler, so the press climbs to its parent,
// front, where the button is.
TEST_F(DispatchTest, CatchingCaptionPassesThePressToItsButton) {
    ui.captionLabel.catchesPointer = true;
    script.PointerDown(kCentre);
    script.PointerUp();
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"click"}));
}

// The two taps differ in where the press stops. With the group at zero, the hit test skips front
// and finds back. With the button switched off, front is still hit, and the climb from there never
// meets back, its ancestor's sibling. The single down and up therefore come from the first tap.
TEST_F(DispatchTest, HiddenOrSwitchedOffButtonsPassThePressOn) {
    ui.innerGroup.alpha = 0.0f;
    script.PointerDown(kCentre);
    script.PointerUp();
    Frame();
    ui.innerGroup.alpha = 1.0f;
    button.interactable = false;  // its image still catches, so nothing below hears it
    script.PointerDown(kCentre);
    script.PointerUp();
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"panel down", "panel up"}));
}

// The late touch area wins the hit test, and only its ancestors could take the press after it. The
// button and panel lie beneath it but not above it in the tree, so neither hears anything.
TEST_F(DispatchTest, ElementOnTopWithoutHandlersBlocks) {
    ui.late.SetActive(true);
    script.PointerDown(kCentre);
    script.PointerUp();
    Frame();
    EXPECT_TRUE(calls.empty());
}

// Events queued in one frame keep their order, so each down is paired with its own up before the
// next press begins.
TEST_F(DispatchTest, ReleaseThenNewPressInOneFrameEndsTheOldPressFirst) {
    script.PointerDown({270, 650});
    Frame();
    script.PointerUp();
    script.PointerDown({270, 660});
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"panel down", "panel up", "panel down"}));
}

TEST_F(DispatchTest, PressReachesBindingsBeforeTheFramesHooks) {
    struct FrameProbe : Component {
        std::vector<std::string>* journal = nullptr;
        void OnFrame() override { journal->push_back("frame"); }
    };
    // The probe writes to the same list as the panel, which makes the order of input and frame
    // hooks visible.
    ui.scene.CreateObject("probe").AddComponent<FrameProbe>().journal = &calls;
    Frame();  // the probe's first frame
    calls.clear();
    script.PointerDown({270, 650});
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"panel down", "frame"}));
}

TEST_F(DispatchTest, ElementDestroyedDuringThePressHearsNoRelease) {
    script.PointerDown({270, 650});
    Frame();
    // Destruction is deferred, so the Frame that follows carries it out before the release is
    // scripted.
    Destroy(ui.back);
    Frame();
    script.PointerUp();
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"panel down"}));
}

// Content wires calls to the same moments: each runs after the code that listens, in the order
// of the press. The calls' targets note themselves in the test journal.
TEST_F(DispatchTest, WiredCallsRunAfterTheCodeListenersOfTheSameMoment) {
    // Makes a call to Ping on a new object's Probe. The probe writes the object's name and the
    // method, as in "down:Ping", so each wired call can be told apart in the journal.
    auto wired = [this](const std::string& name) {
        SceneObject& target = ui.scene.CreateObject(name);
        target.AddComponent<test::Probe>();
        return WiredCall{Ref<SceneObject>(target), "Probe", "Ping", {}};
    };
    PressBinding& onButton = ui.front.AddComponent<PressBinding>();
    onButton.OnPointerDown.Add([] { test::Journal().push_back("code:down"); });
    onButton.OnPointerUp.Add([] { test::Journal().push_back("code:up"); });
    button.OnClicked.Add([] { test::Journal().push_back("code:click"); });
    onButton.onPointerDown.Add(wired("down"));
    onButton.onPointerUp.Add(wired("up"));
    button.onClick.Add(wired("click"));
    // The journal is shared, so entries made before the press are dropped to leave only those the
    // press causes.
    test::Journal().clear();
    script.PointerDown(kCentre);
    script.PointerUp();
    Frame();
    EXPECT_EQ(test::Journal(),
              (std::vector<std::string>{"code:down", "down:Ping", "code:up", "up:Ping", "code:click", "click:Ping"}));
}

TEST_F(DispatchTest, AListenerThatDestroysTheButtonLeavesItsWiredCallsUnrun) {
    SceneObject& target = ui.scene.CreateObject("target");
    target.AddComponent<test::Probe>();
    button.onClick.Add(WiredCall{Ref<SceneObject>(target), "Probe", "Ping", {}});
    // Added after the fixture's own listener, so "click" is recorded before front and its button
    // are destroyed in the middle of the click. The wired target is a separate object that stays
    // alive, so an empty journal means the call was skipped, not that its target was gone.
    button.OnClicked.Add([this] { ui.engine.DestroyNow(ui.front); });
    test::Journal().clear();
    script.PointerDown(kCentre);
    script.PointerUp();
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"click"}));
    EXPECT_TRUE(test::Journal().empty());
}

}  // namespace
}  // namespace legion

namespace legion {
namespace {

// One screen size, set by the driver, read by the main camera and the overlay alike: a point
// straight ahead of the camera lies at the overlay's centre whatever the size.
TEST(ScreenSize, TheCameraAndTheOverlayReadTheSameSize) {
    Engine engine;
    // Portrait, landscape, then a smaller portrait with the first one's aspect, 0.5625, so a stale
    // size can't hide behind an equal ratio. One engine is resized throughout, which shows that
    // later changes reach both readers.
    for (const glm::ivec2 size : {glm::ivec2(1080, 1920), glm::ivec2(1920, 1080), glm::ivec2(540, 960)}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        engine.GetScreen().SetSize(size.x, size.y);
        EXPECT_EQ(engine.GetOverlay().ScreenSize(), size);
        EXPECT_EQ(engine.Cameras().Main().ScreenSize(), size);
        const Camera& camera = engine.Cameras().Main();
        const std::optional<glm::vec3> ahead = engine.GetOverlay().WorldToScreen(camera.Position() + camera.Forward() * 10.0f);
        // The projection may give no point, so this has to stop the test before the value is read.
        ASSERT_TRUE(ahead.has_value());
        EXPECT_NEAR(ahead->x, size.x * 0.5f, 1e-3f);
        EXPECT_NEAR(ahead->y, size.y * 0.5f, 1e-3f);
        EXPECT_FLOAT_EQ(camera.Aspect(), static_cast<float>(size.x) / static_cast<float>(size.y));
    }
}

}  // namespace
}  // namespace legion
