/*
 * Checks what the render world hands to a drawing backend: the walks over meshes, sprites, lines
 * and particle effects, the current light, and the fog formula. Components show up in these walks
 * through the scene, without being registered by the test, so each test builds objects, changes
 * their state and walks again. Most walks run without a tick, which shows that enabling, disabling
 * and adding take effect at once. The fog cases need no engine and call the settings directly.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/render/directional_light.h"
#include "platform/engine/engine.h"
#include "platform/render/line_drawing.h"
#include "platform/assets/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_world.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/sprite_renderer.h"

namespace legion {
namespace {

struct RenderWorldTest : ::testing::Test {
    Engine engine;
    Scene& scene = engine.CreateScene("Test");
    RenderWorld& world = engine.Render();
    std::shared_ptr<Mesh> box = MeshBuilder::Primitive(PrimitiveShape::Box);

    // Sorted so that the tests do not depend on the order of the walk, which may change as
    // renderers come and go.
    std::vector<std::string> MeshNames() const {
        std::vector<std::string> names;
        world.ForEachMesh(
            [&names](const RenderWorld::MeshItem& item) { names.push_back(item.renderer.GetSceneObject().Name()); });
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(RenderWorldTest, OnlyEnabledRenderersOfActiveObjectsAreListed) {
    for (const char* name : {"a", "b", "c", "d"}) scene.CreateObject(name).AddComponent<MeshRenderer>().mesh = box;
    scene.FindRoot("b")->GetComponent<MeshRenderer>()->SetEnabled(false);
    scene.FindRoot("c")->SetActive(false);
    // No tick has run since the two were switched off, so a disabled renderer and an inactive
    // object must both leave the list immediately.
    EXPECT_EQ(MeshNames(), (std::vector<std::string>{"a", "d"}));
    Destroy(*scene.FindRoot("a"));
    // The tick lets the destruction of "a" take effect before the list is read again; "c" then
    // returns as soon as it is activated.
    engine.Tick(0.016f);
    scene.FindRoot("c")->SetActive(true);
    EXPECT_EQ(MeshNames(), (std::vector<std::string>{"c", "d"}));
}

TEST_F(RenderWorldTest, MeshItemsCarryPlacementMaterialsAndBones) {
    SceneObject& crate = scene.CreateObject("crate");
    crate.GetTransform().SetPosition({1, 2, 3});
    auto& plain = crate.AddComponent<MeshRenderer>();
    plain.mesh = box;
    plain.materials = {std::make_shared<Material>("wood")};

    SceneObject& soldier = scene.CreateObject("soldier");
    SceneObject& hips = soldier.CreateChild("hips");
    hips.GetTransform().SetLocalPosition({0, 1, 0});
    auto& skin = soldier.AddComponent<SkinnedMeshRenderer>();
    skin.mesh = box;
    skin.bones = {&hips.GetTransform()};

    int seen = 0;
    world.ForEachMesh([&](const RenderWorld::MeshItem& item) {
        ++seen;
        // The item refers to the component itself, so comparing addresses tells which of the two
        // renderers it is.
        if (&item.renderer == &plain) {
            // Column 3 of the matrix holds the translation.
            EXPECT_EQ(glm::vec3(item.world[3]), glm::vec3(1, 2, 3));
            // A failed ASSERT leaves just this lambda, not the test, but it does keep the next
            // line from indexing an empty list.
            ASSERT_EQ(item.materials.size(), 1u);
            EXPECT_EQ(item.materials[0]->Name(), "wood");
            EXPECT_TRUE(item.bones.empty());
        } else {
            ASSERT_EQ(item.bones.size(), 1u);
            // The soldier stands at the origin, so the local offset of its hips is their world
            // position as well.
            EXPECT_EQ(glm::vec3(item.bones[0][3]), glm::vec3(0, 1, 0));
        }
        EXPECT_EQ(item.mesh.Id(), box->Id());
    });
    // The checks above sit inside a callback and would pass unrun if nothing were listed; the
    // count rules that out.
    EXPECT_EQ(seen, 2);
}

TEST_F(RenderWorldTest, GroundSpritesLieFlatAndCameraSpritesFaceTheCamera) {
    auto texture = Texture::Solid("white", 2, glm::vec4(1));
    auto& shadow = scene.CreateObject("shadow").AddComponent<SpriteRenderer>();
    shadow.sprite = std::make_shared<Sprite>(texture);
    shadow.size = {2, 3};
    auto& icon = scene.CreateObject("icon").AddComponent<SpriteRenderer>();
    icon.sprite = shadow.sprite;
    icon.facing = SpriteFacing::Camera;
    world.ForEachSprite([&](const RenderWorld::SpriteItem& item) {
        // The front of the quad is its local -z side. With w = 0 the translation drops out and
        // just the direction is turned.
        const glm::vec3 normal = glm::normalize(glm::vec3(item.quad * glm::vec4(0, 0, -1, 0)));
        if (&item.renderer == &shadow) {
            EXPECT_NEAR(normal.y, 1.0f, 1e-5f);
            // The size is carried in the matrix: the unit x and y axes of the quad come out 2 and
            // 3 long, matching the sprite's size.
            EXPECT_NEAR(glm::length(glm::vec3(item.quad * glm::vec4(1, 0, 0, 0))), 2.0f, 1e-5f);
            EXPECT_NEAR(glm::length(glm::vec3(item.quad * glm::vec4(0, 1, 0, 0))), 3.0f, 1e-5f);
        } else {
            EXPECT_NEAR(normal.z, -1.0f, 1e-5f) << "towards a camera looking along +z";
        }
    });
}

TEST_F(RenderWorldTest, LinesParticlesAndTheLatestLight) {
    auto& line = scene.CreateObject("line").AddComponent<LineDrawing>();
    line.points = {{0, 0, 0}, {1, 0, 0}};
    scene.CreateObject("dot").AddComponent<LineDrawing>().points = {{0, 0, 0}};
    int lines = 0;
    world.ForEachLine([&lines](const LineDrawing&) { ++lines; });
    EXPECT_EQ(lines, 1) << "a single point draws nothing";

    auto& fx = scene.CreateObject("fx").AddComponent<ParticleEffect>();
    fx.burstCount = 4;
    int effects = 0;
    world.ForEachParticleEffect([&effects](const RenderWorld::ParticleItem&) { ++effects; });
    // The burst is set but no tick has run, so the effect exists without particles and the walk
    // skips it.
    EXPECT_EQ(effects, 0) << "nothing to draw before the first particle";
    engine.Tick(0.016f);
    world.ForEachParticleEffect([&effects](const RenderWorld::ParticleItem& item) {
        ++effects;
        EXPECT_EQ(item.effect.Particles().size(), 4u);
    });
    EXPECT_EQ(effects, 1);

    EXPECT_EQ(world.Light(), nullptr);
    auto& sun = scene.CreateObject("sun").AddComponent<DirectionalLight>();
    auto& moon = scene.CreateObject("moon").AddComponent<DirectionalLight>();
    // The light added last wins. Disabling it hands the role back to the one before, and with none
    // in the scene the result is null.
    EXPECT_EQ(world.Light(), &moon);
    moon.SetEnabled(false);
    EXPECT_EQ(world.Light(), &sun);
}

// One row of the fog table: the settings, a distance from the camera, and the fog amount expected
// there, from 0 for clear to 1 for fully fogged.
struct FogCase {
    const char* name;
    RenderSettings settings;
    float distance;
    float expected;
};

// GoogleTest finds this overload by the argument's type and prints the case name in place of the
// raw bytes of the struct.
void PrintTo(const FogCase& c, std::ostream* os) { *os << c.name; }

// Linear cases leave out the density, which their formula does not use; exponential ones pass 0
// for start and end for the same reason.
RenderSettings Fog(bool on, FogMode mode, float start, float end, float density = 0.0f) {
    RenderSettings s;
    s.fog = on;
    s.fogMode = mode;
    s.fogStart = start;
    s.fogEnd = end;
    s.fogDensity = density;
    return s;
}

class FogTest : public ::testing::TestWithParam<FogCase> {};

TEST_P(FogTest, AmountAtDistance) {
    EXPECT_NEAR(GetParam().settings.FogAmount(GetParam().distance), GetParam().expected, 1e-5f);
}

// Linear fog is (distance - start) / (end - start), held within 0 and 1: (40 - 20) / (60 - 20) =
// 0.5. With start 60 and end 20, a distance of 30 lies past the end and is fully fogged.
// Exponential takes density * distance, 0.1 * 10 = 1, and the squared mode squares it, (0.1 *
// 20)^2 = 4. The last argument names the tests, so case names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, FogTest,
    ::testing::Values(FogCase{"Off", Fog(false, FogMode::Linear, 0, 10), 50, 0},
                      FogCase{"LinearBeforeStart", Fog(true, FogMode::Linear, 20, 60), 10, 0},
                      FogCase{"LinearHalfWay", Fog(true, FogMode::Linear, 20, 60), 40, 0.5f},
                      FogCase{"LinearBeyondEnd", Fog(true, FogMode::Linear, 20, 60), 90, 1},
                      FogCase{"EndBeforeStartIsAHardEdgeAtTheEnd", Fog(true, FogMode::Linear, 60, 20), 30, 1},
                      FogCase{"Exponential", Fog(true, FogMode::Exponential, 0, 0, 0.1f), 10, 1 - std::exp(-1.0f)},
                      FogCase{"ExponentialSquared", Fog(true, FogMode::ExponentialSquared, 0, 0, 0.1f), 20,
                              1 - std::exp(-4.0f)}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace legion
