/*
 * Checks which renderers count as in view and what their objects hear about it. Each engine tick
 * runs a visibility pass that compares renderer bounds with the camera's view, updates IsVisible
 * and calls the hooks on components of the same object. A renderer with no such companion is left
 * out of the pass and is tested when the render world is walked for drawing. The tests therefore
 * move or switch things, tick, and read a journal that the watching components write, or ask the
 * draw walk directly.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "platform/render/camera_rig.h"
#include "platform/engine/engine.h"
#include "platform/render/line_drawing.h"
#include "platform/assets/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/core/scene.h"
#include "platform/render/render_world.h"
#include "platform/core/scene_object.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/virtual_camera.h"
#include "platform/render/visibility_system.h"

namespace legion {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Writes what its object hears about visibility.
class Watcher : public Component {
public:
    // Keeps a reference, so the journal must outlive the calls made to this component.
    explicit Watcher(std::vector<std::string>& journalRef) : journal(journalRef) {}
    std::vector<std::string>& journal;

protected:
    void OnBecameVisible() override { journal.push_back("visible"); }
    void OnBecameInvisible() override { journal.push_back("invisible"); }
};

using Journal = std::vector<std::string>;

// A camera at the origin looking along +z, and a barrel ten units ahead of it.
struct VisibilityTest : ::testing::Test {
    // Declared before the engine so that it is destroyed after it: the watcher on the barrel keeps
    // a reference to this list.
    Journal journal;
    Engine engine;
    Scene& scene = engine.CreateScene("Test");
    SceneObject& barrel = scene.CreateObject("barrel");
    MeshRenderer& renderer = barrel.AddComponent<MeshRenderer>();

    VisibilityTest() {
        // Left at its default pose, which is the origin looking along +z.
        scene.CreateObject("camera").AddComponent<VirtualCamera>();
        renderer.mesh = MeshBuilder::Primitive(PrimitiveShape::Cylinder, {1, 1.2f, 1});
        barrel.GetTransform().SetPosition({0, 0, 10});
        // Besides writing the journal, this companion is what makes the pass take in the barrel's
        // renderer.
        barrel.AddComponent<Watcher>(journal);
    }
    void Frame() { engine.Tick(kFrame); }
};

TEST_F(VisibilityTest, LeavingAndReenteringTheViewIsHeardOnceEach) {
    Frame();
    // Coming into view for the first time counts as a change, so the first frame already reports
    // it.
    EXPECT_EQ(journal, (Journal{"visible"}));
    EXPECT_TRUE(renderer.IsVisible());
    Frame();
    EXPECT_EQ(journal.size(), 1u) << "nothing while it stays in view";

    barrel.GetTransform().SetPosition({0, 0, -10});  // behind the camera
    Frame();
    // A second frame out of view must not report the leaving again.
    Frame();
    EXPECT_EQ(journal, (Journal{"visible", "invisible"}));
    EXPECT_FALSE(renderer.IsVisible());

    barrel.GetTransform().SetPosition({0, 0, 10});
    Frame();
    EXPECT_EQ(journal, (Journal{"visible", "invisible", "visible"}));
}

// A position for the barrel, and whether its renderer should then be in view.
struct EdgeCase {
    const char* name;
    glm::vec3 position;
    bool visible;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

// VisibilityTest already derives from ::testing::Test, so the parameter comes in through the
// interface alone; TestWithParam would bring in a second Test base.
class VisibilityEdgeTest : public VisibilityTest, public ::testing::WithParamInterface<EdgeCase> {};

// The barrel is one unit wide. Centred at x 3.6 its left side is at 3.1, within the 3.25 the view
// reaches, so it is seen; centred at 4.5 its left side is at 4.0, outside.
TEST_P(VisibilityEdgeTest, BoundsDecideNotTheCentre) {
    barrel.GetTransform().SetPosition(GetParam().position);
    Frame();
    EXPECT_EQ(renderer.IsVisible(), GetParam().visible);
}

// At distance 10 the 540 x 960 view with a 60 degree vertical field reaches 5.77 up and 3.25 sideways.
INSTANTIATE_TEST_SUITE_P(Frustum, VisibilityEdgeTest,
                         ::testing::Values(EdgeCase{"Ahead", {0, 0, 10}, true},
                                           EdgeCase{"CentreJustOutsideRightEdgeStillOverlaps", {3.6f, 0, 10}, true},
                                           EdgeCase{"WhollyRightOfTheView", {4.5f, 0, 10}, false},
                                           EdgeCase{"AboveTheView", {0, 7, 10}, false},
                                           EdgeCase{"BeyondTheFarPlane", {0, 0, 1200}, false},
                                           EdgeCase{"StraddlingTheNearPlane", {0, 0, 0.2f}, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(VisibilityTest, SwitchingTheRendererOffIsLeavingTheView) {
    Frame();
    // The object stays active here, so its components are still told that the renderer left the
    // view.
    renderer.SetEnabled(false);
    Frame();
    EXPECT_EQ(journal, (Journal{"visible", "invisible"}));
    renderer.SetEnabled(true);
    Frame();
    EXPECT_EQ(journal, (Journal{"visible", "invisible", "visible"}));
}

TEST_F(VisibilityTest, InactiveObjectsHearNothingButAreSeenAgainOnReturn) {
    Frame();
    barrel.SetActive(false);
    Frame();
    // Unlike a disabled renderer, an inactive object gets no "invisible". Its visible state is
    // cleared all the same, which is why the return is reported as a fresh "visible".
    EXPECT_EQ(journal, (Journal{"visible"}));
    EXPECT_FALSE(renderer.IsVisible());
    barrel.SetActive(true);
    Frame();
    EXPECT_EQ(journal, (Journal{"visible", "visible"}));
}

TEST_F(VisibilityTest, RendererWithoutAMeshIsNeverSeen) {
    // Without a mesh there are no bounds to test, even though the barrel stands straight ahead.
    renderer.mesh.reset();
    Frame();
    EXPECT_TRUE(journal.empty());
}

TEST_F(VisibilityTest, CountCoversEveryKindOfRenderer) {
    SceneObject& shadow = scene.CreateObject("shadow");
    auto& sprite = shadow.AddComponent<SpriteRenderer>();
    sprite.sprite = std::make_shared<Sprite>(Texture::SoftDisc("blob", 8, glm::vec4(0, 0, 0, 0.5f)));
    shadow.GetTransform().SetPosition({1, -1, 8});
    // The watcher brings the sprite into the pass; without a companion component it would not be
    // counted.
    shadow.AddComponent<Watcher>(journal);
    SceneObject& arc = scene.CreateObject("arc");
    auto& line = arc.AddComponent<LineDrawing>();
    line.points = {{-100, 0, -5}, {-90, 0, -5}};  // behind the camera
    arc.AddComponent<Watcher>(journal);
    Frame();
    // The barrel and the sprite. The line is watched too but lies behind the camera.
    EXPECT_EQ(engine.Visibility().VisibleCount(), 2u);
    EXPECT_TRUE(sprite.IsVisible());
    EXPECT_FALSE(line.IsVisible());
}

// Whether the draw walk found a renderer in view, or nullopt when it did not list it.
std::optional<bool> DrawnInView(const RenderWorld& world, const Renderer& renderer) {
    // Staying empty means neither walk listed the renderer, which is a different result from being
    // listed but out of view.
    std::optional<bool> found;
    world.ForEachMesh([&](const RenderWorld::MeshItem& item) {
        if (&item.renderer == &renderer) found = item.visible;
    });
    world.ForEachSprite([&](const RenderWorld::SpriteItem& item) {
        if (&item.renderer == &renderer) found = item.visible;
    });
    return found;
}

// One lone renderer: its kind, where its object stands, and whether the draw walk should find it
// in view.
struct LoneCase {
    const char* name;
    RendererKind kind;
    glm::vec3 position;
    glm::vec3 boneOffset;  // skinned only: where its one bone sits from the object
    bool inView;
};

void PrintTo(const LoneCase& c, std::ostream* os) { *os << c.name; }

class LoneRendererTest : public VisibilityTest, public ::testing::WithParamInterface<LoneCase> {
protected:
    // Builds an object that carries the renderer and no listener, which is what makes it lone. A
    // kind other than Mesh or Sprite ends up as a skinned box with one bone.
    Renderer& MakeLone() {
        const LoneCase& c = GetParam();
        SceneObject& lone = scene.CreateObject("lone");
        lone.GetTransform().SetPosition(c.position);
        if (c.kind == RendererKind::Mesh) {
            auto& mesh = lone.AddComponent<MeshRenderer>();
            mesh.mesh = MeshBuilder::Primitive(PrimitiveShape::Box);
            return mesh;
        }
        if (c.kind == RendererKind::Sprite) {
            auto& sprite = lone.AddComponent<SpriteRenderer>();
            sprite.sprite = std::make_shared<Sprite>(Texture::SoftDisc("blob", 8, glm::vec4(1)));
            return sprite;
        }
        // A child of the object, so its offset adds to the object's position. The renderer's
        // object itself still has no companion component.
        SceneObject& bone = lone.CreateChild("bone");
        bone.GetTransform().SetLocalPosition(c.boneOffset);
        auto& skin = lone.AddComponent<SkinnedMeshRenderer>();
        skin.mesh = MeshBuilder::Primitive(PrimitiveShape::Box);
        skin.bones = {&bone.GetTransform()};
        return skin;
    }
};

// Nobody on its object can hear or ask, so the pass leaves it out; drawing still culls it right.
TEST_P(LoneRendererTest, LeftOutOfThePassButTestedByTheDrawWalk) {
    const Renderer& lone = MakeLone();
    Frame();
    // False even in the cases that are in view: the pass did not test this renderer, so its flag
    // says nothing about where it stands.
    EXPECT_FALSE(lone.IsVisible());
    EXPECT_EQ(engine.Visibility().VisibleCount(), 1u) << "only the watched barrel";
    EXPECT_EQ(DrawnInView(engine.Render(), lone), std::optional<bool>(GetParam().inView));
}

// Skinned bounds follow the bone, not the object. An object at z -10 with a bone offset of 20 puts
// the box at z 10, in view; an object at 10 with an offset of -20 puts it at -10, behind the
// camera.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LoneRendererTest,
    ::testing::Values(LoneCase{"MeshAhead", RendererKind::Mesh, {0, 0, 10}, {}, true},
                      LoneCase{"MeshBehind", RendererKind::Mesh, {0, 0, -10}, {}, false},
                      LoneCase{"SpriteAhead", RendererKind::Sprite, {0, 0, 10}, {}, true},
                      LoneCase{"SpriteAboveTheView", RendererKind::Sprite, {0, 8, 10}, {}, false},
                      LoneCase{"SkinBoneAhead", RendererKind::SkinnedMesh, {0, 0, 10}, {}, true},
                      LoneCase{"SkinObjectBehindButBoneAhead", RendererKind::SkinnedMesh, {0, 0, -10}, {0, 0, 20}, true},
                      LoneCase{"SkinObjectAheadButBoneBehind", RendererKind::SkinnedMesh, {0, 0, 10}, {0, 0, -20}, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(VisibilityTest, AComponentJoiningALoneRendererHearsItComeIntoViewAndLeavingEndsTheWatch) {
    SceneObject& lone = scene.CreateObject("lone");
    auto& mesh = lone.AddComponent<MeshRenderer>();
    mesh.mesh = MeshBuilder::Primitive(PrimitiveShape::Box);
    lone.GetTransform().SetPosition({1, 0, 10});
    // Lets the pass find the renderer alone first, so that the watcher joins one already being
    // skipped.
    Frame();
    Journal late;
    Watcher& watcher = lone.AddComponent<Watcher>(late);
    Frame();
    EXPECT_EQ(late, (Journal{"visible"}));
    EXPECT_TRUE(mesh.IsVisible());

    Destroy(watcher);
    // Gives the removal time to take effect and the pass time to find the renderer alone again.
    // Its flag then drops back to false.
    Frame();
    Frame();
    EXPECT_FALSE(mesh.IsVisible());
    // The destroyed watcher gets no closing "invisible".
    EXPECT_EQ(late, (Journal{"visible"}));
}

// The pass skips renderers it found alone until their object's components change; that mark
// must follow a renderer through the list's reshuffles and come back however often it is lost.
TEST_F(VisibilityTest, ALoneRendererIsWatchedAgainWhenAListenerJoinsAfterTheListChanged) {
    std::vector<MeshRenderer*> lone;
    for (const char* name : {"first", "second", "third"}) {
        SceneObject& object = scene.CreateObject(name);
        object.GetTransform().SetPosition({1, 0, 10});
        auto& mesh = object.AddComponent<MeshRenderer>();
        mesh.mesh = MeshBuilder::Primitive(PrimitiveShape::Box);
        lone.push_back(&mesh);
    }
    // All three are found alone and marked for skipping in this frame.
    Frame();
    lone[0]->SetEnabled(false);  // the last one takes its place in the list
    Journal late;
    // Added to the renderer that has just changed its place in the list. Had the mark stayed with
    // the old place, the pass would go on skipping it.
    Watcher& watcher = lone[2]->GetSceneObject().AddComponent<Watcher>(late);
    Frame();
    EXPECT_EQ(late, (Journal{"visible"}));
    EXPECT_TRUE(lone[2]->IsVisible());
    // The second renderer still has no listener, so it stays out of the pass although it stands in
    // view.
    EXPECT_FALSE(lone[1]->IsVisible());

    // Takes the third back to being alone, so the mark is set a second time before it must be
    // lifted again.
    Destroy(watcher);
    Frame();
    Frame();
    EXPECT_FALSE(lone[2]->IsVisible());
    Journal again;
    lone[2]->GetSceneObject().AddComponent<Watcher>(again);
    // The first returns to the list and gains a listener in the same frame as the third, so both
    // must be picked up by one pass.
    lone[0]->SetEnabled(true);
    lone[0]->GetSceneObject().AddComponent<Watcher>(again);
    Frame();
    // One entry from each of the two watchers, which share this journal.
    EXPECT_EQ(again, (Journal{"visible", "visible"}));
    EXPECT_TRUE(lone[0]->IsVisible());
    EXPECT_TRUE(lone[2]->IsVisible());
    EXPECT_EQ(engine.Visibility().VisibleCount(), 3u) << "the barrel, the first and the third";
}

// Switches its own renderer off when it first comes into view.
class HideOnSight : public Component {
protected:
    // Changes the set of enabled renderers from inside a hook, while the pass that called it is
    // still running.
    void OnBecameVisible() override { GetSceneObject().GetComponent<MeshRenderer>()->SetEnabled(false); }
};

TEST_F(VisibilityTest, HooksMaySwitchRenderersOff) {
    // Added after the fixture's watcher, so the barrel now carries two components that react to
    // the same event.
    barrel.AddComponent<HideOnSight>();
    Frame();
    // Both entries come from a single frame: switching off inside the hook is reported without
    // waiting for another tick, and "visible" still comes first.
    EXPECT_EQ(journal, (Journal{"visible", "invisible"}));
}

}  // namespace
}  // namespace legion
