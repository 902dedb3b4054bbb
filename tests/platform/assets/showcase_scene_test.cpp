// The demonstration scene assets/scenes/showcase.scene.json, loaded the way the game loads scenes,
// run headless for a while, and checked against what the file says.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/asset_library.h"
#include "platform/ui/button.h"
#include "platform/render/camera_rig.h"
#include "platform/ui/canvas.h"
#include "platform/render/directional_light.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/input/input.h"
#include "platform/assets/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_collision_box.h"
#include "platform/physics/physics_collision_sphere.h"
#include "platform/render/render_world.h"
#include "platform/core/scene.h"
#include "platform/assets/scene_director.h"
#include "platform/core/scene_object.h"
#include "platform/input/scripted_input_source.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/text_label.h"
#include "platform/assets/texture.h"
#include "platform/ui/ui_rect.h"
#include "platform/render/virtual_camera.h"
#include "support/frame_ticks.h"
#include "support/log_capture.h"
#include "support/physics_journal.h"

namespace legion {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The members are built in this order for a reason: log comes first to catch what the engine and
// the load report, and scene needs the engine. Each test gets a fresh engine and scene, so changes
// made by one don't reach another.
struct ShowcaseTest : ::testing::Test {
    LogCapture log;
    Engine engine;
    Scene* scene = engine.Director().LoadNow("showcase");

    SceneObject& Root(const std::string& name) const {
        SceneObject* o = scene->FindRoot(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    static SceneObject& Child(const SceneObject& parent, const std::string& name) {
        Transform* t = parent.GetTransform().Find(name);
        EXPECT_NE(t, nullptr) << name;
        return t->GetSceneObject();
    }
    void Run(float seconds) { test::TickSeconds(engine, seconds, kFrame); }
    // Gives an empty string when the material has no texture, so a missing one shows up as a
    // failed comparison.
    std::string TextureOf(const Material& material) const {
        const auto texture = material.GetTexture();
        return texture ? texture->Name() : "";
    }
};

// The log has been capturing since before the load. Each captured line becomes a failure with its
// text, whatever its level.
TEST_F(ShowcaseTest, LoadsWithoutAWordOfComplaint) {
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->RootCount(), 7u);
    for (const LogCapture::Line& line : log.Lines()) ADD_FAILURE() << line.text;
}

TEST_F(ShowcaseTest, TheWorldIsBuiltAsWritten) {
    ASSERT_NE(scene, nullptr);
    // Layers are looked up by name, so renumbering them in the project does not break these
    // checks.
    const ProjectSettings& project = engine.Director().Assets().Project();

    const auto* sun = Root("Sun").GetComponent<DirectionalLight>();
    ASSERT_NE(sun, nullptr);
    EXPECT_FLOAT_EQ(sun->intensity, 1.2f);
    // Compares pointers: the renderer must have picked up this very component as its light, not
    // one with equal values.
    EXPECT_EQ(engine.Render().Light(), sun);

    SceneObject& ground = Root("Ground");
    EXPECT_EQ(ground.Layer(), project.LayerIndex("Ground"));
    const auto* groundMesh = ground.GetComponent<MeshRenderer>();
    ASSERT_NE(groundMesh, nullptr);
    ASSERT_NE(groundMesh->mesh, nullptr);
    EXPECT_EQ(groundMesh->mesh->Name(), "Ground");
    EXPECT_EQ(groundMesh->mesh->GetBounds().Size(), glm::vec3(40, 0, 40));
    ASSERT_EQ(groundMesh->materials.size(), 1u);
    EXPECT_EQ(groundMesh->materials[0]->GetColor(), glm::vec4(0.42f, 0.58f, 0.32f, 1));
    // The ground mesh is flat, so the box that carries the crate is centred below it. A box one
    // unit high centred at -0.5 has its top at 0, level with the mesh.
    EXPECT_EQ(ground.GetComponent<CollisionBox>()->Center(), glm::vec3(0, -0.5f, 0));

    SceneObject& crate = Root("Crate");
    const auto* crateMesh = crate.GetComponent<MeshRenderer>();
    ASSERT_NE(crateMesh, nullptr);
    EXPECT_EQ(crateMesh->mesh->Name(), "Crate");
    EXPECT_EQ(crateMesh->materials[0]->Name(), "Crate");
    const auto* body = crate.GetComponent<PhysicsBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->Mass(), 2.0f);
    // Turning is locked on all three axes and movement on none, so the crate can fall but stays
    // upright.
    EXPECT_EQ(body->FreezeRotation(), glm::bvec3(true));
    EXPECT_EQ(body->FreezePosition(), glm::bvec3(false));
    const auto* shadow = Child(crate, "Shadow").GetComponent<SpriteRenderer>();
    ASSERT_NE(shadow, nullptr);
    ASSERT_NE(shadow->sprite, nullptr);
    EXPECT_EQ(shadow->sprite->name, "blob_shadow");
    EXPECT_EQ(shadow->sprite->texture->Width(), 64);
    EXPECT_EQ(shadow->facing, SpriteFacing::Ground);
    EXPECT_EQ(shadow->color, glm::vec4(0, 0, 0, 0.5f));

    SceneObject& zone = Root("Landing Zone");
    EXPECT_EQ(zone.Layer(), project.LayerIndex("Trigger"));
    const auto* sphere = zone.GetComponent<CollisionSphere>();
    ASSERT_NE(sphere, nullptr);
    // A trigger reports contact without blocking, which the falling crate in a later test depends
    // on.
    EXPECT_TRUE(sphere->IsTrigger());
    EXPECT_FLOAT_EQ(sphere->Radius(), 1.0f);

    const auto* sparks = Root("Sparks").GetComponent<ParticleEffect>();
    ASSERT_NE(sparks, nullptr);
    // The effect must stay idle until something starts it; the tap test first checks that it is
    // not playing.
    EXPECT_FALSE(sparks->playOnEnable);
    EXPECT_EQ(sparks->burstCount, 40);
    EXPECT_EQ(sparks->gravity, glm::vec3(0, -9.81f, 0));
    ASSERT_NE(sparks->material, nullptr);
    EXPECT_TRUE(sparks->material->IsTransparent());
    EXPECT_EQ(TextureOf(*sparks->material), "textures/spark.png");

    const auto* camera = Root("Camera").GetComponent<VirtualCamera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->follow.Get(), &crate.GetTransform());
    EXPECT_EQ(camera->lookAt.Get(), &crate.GetTransform());
    EXPECT_FLOAT_EQ(camera->fieldOfView, 50.0f);
}

TEST_F(ShowcaseTest, TheOverlayIsBuiltAsWritten) {
    ASSERT_NE(scene, nullptr);
    SceneObject& overlay = Root("Overlay");
    ASSERT_NE(overlay.GetComponent<Canvas>(), nullptr);
    const auto* emblem = Child(overlay, "Emblem").GetComponent<Image>();
    ASSERT_NE(emblem, nullptr);
    ASSERT_NE(emblem->sprite, nullptr);
    EXPECT_EQ(emblem->sprite->name, "Emblem");
    // An image that catches the pointer could take taps meant for something else; the emblem is
    // decoration and must not.
    EXPECT_FALSE(emblem->catchesPointer);
    const auto* title = Child(overlay, "Title").GetComponent<TextLabel>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "LEGION");
    EXPECT_EQ(title->alignment, TextAlignment::Centre);
    EXPECT_FLOAT_EQ(title->outlineWidth, 4.0f);
    SceneObject& button = Child(overlay, "Start Button");
    // The size is in canvas units. At the default window, half the canvas's size, it comes to 280
    // x 80 pixels, which is the area the tap test aims at.
    EXPECT_EQ(button.GetComponent<UiRect>()->size, glm::vec2(560, 160));
    ASSERT_NE(button.GetComponent<Button>(), nullptr);
    // Two calls hang on one click: one emits 12 particles and the other starts the burst of 40,
    // hence the 52 counted in the tap test.
    EXPECT_EQ(button.GetComponent<Button>()->onClick.Size(), 2u);
    EXPECT_EQ(Child(button, "Caption").GetComponent<TextLabel>()->text, "Sparks!");
}

TEST_F(ShowcaseTest, TheCrateFallsThroughTheTriggerZoneOntoTheGroundInFrontOfTheCamera) {
    ASSERT_NE(scene, nullptr);
    std::vector<std::string> journal;
    // Added before the first frame so that the crate's entry can't be missed.
    Root("Landing Zone").AddComponent<test::PhysicsJournal>(journal);
    SceneObject& crate = Root("Crate");
    Run(2.0f);
    // The whole list is compared, so a second entry, or an entry by another object, would fail
    // too.
    EXPECT_EQ(journal, std::vector<std::string>{"Landing Zone+Crate"});
    // Only the height is checked, with 0.02 to spare for the way the physics settles a resting
    // body.
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.02f);
    // The scene's camera must have become the live one by itself during the run; nothing here
    // selects it.
    EXPECT_EQ(engine.Cameras().Live(), Root("Camera").GetComponent<VirtualCamera>());
    EXPECT_TRUE(crate.GetComponent<MeshRenderer>()->IsVisible());
}

TEST_F(ShowcaseTest, ATapOnTheButtonSetsOffTheSparks) {
    ASSERT_NE(scene, nullptr);
    // The scripted source has to be in place before the first frame so that the pointer is under
    // the test's control from the start.
    auto& pointer = engine.GetInput().UseSource<ScriptedInputSource>();
    const ParticleEffect& sparks = *Root("Sparks").GetComponent<ParticleEffect>();
    // A few idle frames let the layout settle and show that the sparks don't start without a tap.
    Run(0.1f);
    EXPECT_FALSE(sparks.IsPlaying());
    // The window is 540 x 960 by default: half the canvas's size, so the button spans
    // x 130 to 410 and y 80 to 160 pixels from the bottom-left.
    pointer.PointerDown({270, 120});
    // The point pressed, (270, 120), is the middle of the button: halfway from 130 to 410 and from
    // 80 to 160. Press and release each get a frame of their own, so the input sees the pointer
    // down and then up, which together make a click.
    engine.Tick(kFrame);
    pointer.PointerUp();
    engine.Tick(kFrame);
    EXPECT_TRUE(sparks.IsPlaying());
    // The particles are counted after one more frame, since the click only started the effect in
    // the frame before.
    engine.Tick(kFrame);
    EXPECT_EQ(sparks.Particles().size(), 52u);  // the wired Emit(12), then the burst of 40
}

}  // namespace
}  // namespace legion
