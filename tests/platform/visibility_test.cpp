/*
 * Checks when renderers count as in view of the camera and what the objects carrying them hear
 * about it. A Watcher on the barrel writes each visibility hook into the fixture's journal. A test
 * moves or switches something, runs a frame and then compares the journal, so that an extra or
 * missing message shows up as well as a wrong one. Changes made between frames are judged only
 * after the next Frame().
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/camera_rig.h"
#include "platform/engine.h"
#include "platform/line_drawing.h"
#include "platform/mesh_builder.h"
#include "platform/mesh_renderer.h"
#include "platform/scene.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"
#include "platform/virtual_camera.h"
#include "platform/visibility_system.h"

namespace legion {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Writes what its object hears about visibility.
class Watcher : public Component {
public:
    explicit Watcher(std::vector<std::string>& journalRef) : journal(journalRef) {}
    std::vector<std::string>& journal;

protected:
    void OnBecameVisible() override { journal.push_back("visible"); }
    void OnBecameInvisible() override { journal.push_back("invisible"); }
};

using Journal = std::vector<std::string>;

// A camera at the origin looking along +z, and a barrel ten units ahead of it.
struct VisibilityTest : ::testing::Test {
    // Declared before the engine and so destroyed after it, because the Watcher holds a reference
    // to this vector.
    Journal journal;
    Engine engine;
    // This reference and the two below are each initialised from the member above, so their order
    // is fixed.
    Scene& scene = engine.CreateScene("Test");
    SceneObject& barrel = scene.CreateObject("barrel");
    MeshRenderer& renderer = barrel.AddComponent<MeshRenderer>();

    VisibilityTest() {
        scene.CreateObject("camera").AddComponent<VirtualCamera>();
        renderer.mesh = MeshBuilder::Primitive(PrimitiveShape::Cylinder, {1, 1.2f, 1});
        barrel.GetTransform().SetPosition({0, 0, 10});
        barrel.AddComponent<Watcher>(journal);
    }
    void Frame() { engine.Tick(kFrame); }
};

TEST_F(VisibilityTest, LeavingAndReenteringTheViewIsHeardOnceEach) {
    Frame();
    EXPECT_EQ(journal, (Journal{"visible"}));
    EXPECT_TRUE(renderer.IsVisible());
    Frame();
    EXPECT_EQ(journal.size(), 1u) << "nothing while it stays in view";

    barrel.GetTransform().SetPosition({0, 0, -10});  // behind the camera
    Frame();
    Frame();
    EXPECT_EQ(journal, (Journal{"visible", "invisible"}));
    EXPECT_FALSE(renderer.IsVisible());

    barrel.GetTransform().SetPosition({0, 0, 10});
    Frame();
    EXPECT_EQ(journal, (Journal{"visible", "invisible", "visible"}));
}

struct EdgeCase {
    const char* name;
    glm::vec3 position;
    bool visible;
};

// GoogleTest finds this through the argument's namespace and prints the case's name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

// The fixture already brings in testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class VisibilityEdgeTest : public VisibilityTest, public ::testing::WithParamInterface<EdgeCase> {};

// The centre at x 3.6 lies 0.35 past the edge at 3.25, yet the barrel is seen because part of it
// reaches back into view. At 4.5 the gap of 1.25 is too wide for that.
TEST_P(VisibilityEdgeTest, BoundsDecideNotTheCentre) {
    barrel.GetTransform().SetPosition(GetParam().position);
    Frame();
    EXPECT_EQ(renderer.IsVisible(), GetParam().visible);
}

// At distance 10 the 540 x 960 view with a 60 degree vertical field reaches 5.77 up and 3.25 sideways.
INSTANTIATE_TEST_SUITE_P(
    Frustum, VisibilityEdgeTest,
    ::testing::Values(EdgeCase{"Ahead", {0, 0, 10}, true}, EdgeCase{"CentreJustOutsideRightEdgeStillOverlaps", {3.6f, 0, 10}, true},
                      EdgeCase{"WhollyRightOfTheView", {4.5f, 0, 10}, false},
                      EdgeCase{"AboveTheView", {0, 7, 10}, false}, EdgeCase{"BeyondTheFarPlane", {0, 0, 1200}, false},
                      EdgeCase{"StraddlingTheNearPlane", {0, 0, 0.2f}, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(VisibilityTest, SwitchingTheRendererOffIsLeavingTheView) {
    Frame();
    renderer.SetEnabled(false);
    Frame();
    EXPECT_EQ(journal, (Journal{"visible", "invisible"}));
    renderer.SetEnabled(true);
    Frame();
    EXPECT_EQ(journal, (Journal{"visible", "invisible", "visible"}));
}

// Unlike a renderer switched off, an object made inactive writes no invisible, so the journal
// holds two visible in a row. A listener cannot count on the two hooks alternating.
TEST_F(VisibilityTest, InactiveObjectsHearNothingButAreSeenAgainOnReturn) {
    Frame();
    barrel.SetActive(false);
    Frame();
    EXPECT_EQ(journal, (Journal{"visible"}));
    EXPECT_FALSE(renderer.IsVisible());
    barrel.SetActive(true);
    Frame();
    EXPECT_EQ(journal, (Journal{"visible", "visible"}));
}

TEST_F(VisibilityTest, RendererWithoutAMeshIsNeverSeen) {
    renderer.mesh.reset();
    Frame();
    EXPECT_TRUE(journal.empty());
}

TEST_F(VisibilityTest, CountCoversEveryKindOfRenderer) {
    SceneObject& shadow = scene.CreateObject("shadow");
    auto& sprite = shadow.AddComponent<SpriteRenderer>();
    sprite.sprite = std::make_shared<Sprite>(Texture::SoftDisc("blob", 8, glm::vec4(0, 0, 0, 0.5f)));
    shadow.GetTransform().SetPosition({1, -1, 8});
    auto& line = scene.CreateObject("arc").AddComponent<LineDrawing>();
    line.points = {{-100, 0, -5}, {-90, 0, -5}};  // behind the camera
    Frame();
    // The barrel and the shadow. At distance 8 the view reaches about 4.6 up and 2.6 sideways, so
    // (1, -1) is well inside.
    EXPECT_EQ(engine.Visibility().VisibleCount(), 2u);
    EXPECT_TRUE(sprite.IsVisible());
    EXPECT_FALSE(line.IsVisible());
}

// Switches its own renderer off when it first comes into view.
class HideOnSight : public Component {
protected:
    void OnBecameVisible() override { GetSceneObject().GetComponent<MeshRenderer>()->SetEnabled(false); }
};

// One frame yields both entries: the renderer goes off inside the visible hook, and the barrel has
// heard invisible by the time the tick returns.
TEST_F(VisibilityTest, HooksMaySwitchRenderersOff) {
    barrel.AddComponent<HideOnSight>();
    Frame();
    EXPECT_EQ(journal, (Journal{"visible", "invisible"}));
}

}  // namespace
}  // namespace legion
