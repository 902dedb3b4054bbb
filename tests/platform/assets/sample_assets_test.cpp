/*
 * Checks real asset files from the asset folder instead of ones written for the test. The first
 * test runs the folder check over all of it, and the others load single pieces through an Engine
 * or a bare AssetLibrary and compare them with expected values. Nothing is shared between tests,
 * as each builds its own engine or library. An edit to the sample scene, the sample level or the
 * project layers therefore has to be matched here.
 */
#include <gtest/gtest.h>

#include "game_flow/level_data.h"
#include "platform/assets/asset_check.h"
#include "platform/assets/asset_library.h"
#include "platform/reflect/call_relay.h"
#include "platform/ui/canvas_group.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/assets/project_settings.h"
#include "platform/core/scene.h"
#include "platform/assets/scene_director.h"
#include "platform/core/scene_object.h"

namespace legion {
namespace {

SceneObject& Child(SceneObject& parent, const std::string& name) {
    Transform* t = parent.GetTransform().Find(name);
    EXPECT_NE(t, nullptr) << name;
    return t->GetSceneObject();
}

// Each error becomes its own failure, so one run lists them all. The lower bound on files guards
// against a wrong or empty folder, which would yield no errors and pass unnoticed.
TEST(SampleAssetsTest, TheRepositorysAssetsPassTheCheck) {
    const AssetCheckReport report = CheckAssetFolder(LEGION_ASSET_DIR);
    for (const AssetError& e : report.errors) ADD_FAILURE() << e.ToString();
    EXPECT_GE(report.filesChecked, 4u);
}

TEST(SampleAssetsTest, TheSampleSceneLoadsWithItsTemplatesAndWiring) {
    Engine engine;
    Scene* scene = engine.Director().LoadNow("sample");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->RootCount(), 3u);
    SceneObject& overlay = *scene->FindRoot("Overlay");
    SceneObject& fade = Child(overlay, "Fade");
    SceneObject& button = Child(overlay, "Start Button");
    SceneObject& win = *scene->FindRoot("Win Banner");
    SceneObject& fail = *scene->FindRoot("Fail Banner");
    const int ui = engine.Director().Assets().Project().LayerIndex("UI");
    EXPECT_EQ(fade.Layer(), ui);
    // The inactive banner can still be found and read, and the button's calls below still reach
    // its icon.
    EXPECT_FALSE(fail.ActiveSelf());
    EXPECT_EQ(win.GetTransform().LocalPosition(), glm::vec3(0, 3, 0));
    EXPECT_EQ(fail.GetTransform().LocalPosition(), glm::vec3(0, 2, 0));  // the template's own placement
    EXPECT_EQ(Child(win, "Icon").GetComponent<Image>()->color, glm::vec4(0.2f, 1, 0.2f, 1));
    EXPECT_EQ(Child(fail, "Icon").GetComponent<Image>()->color, glm::vec4(1, 0.2f, 0.2f, 1));
    EXPECT_FLOAT_EQ(fail.GetComponent<CanvasGroup>()->alpha, 0.5f);
    EXPECT_FLOAT_EQ(win.GetComponent<CanvasGroup>()->alpha, 1.0f);

    // No frame is ticked between Fire and the checks, so the wired calls must take effect at once.
    // Both icons were at alpha 1 above and now differ, 0 against 0.25, which shows that each call
    // reached its own copy of the icon.
    button.GetComponent<CallRelay>()->Fire();
    EXPECT_FLOAT_EQ(fade.GetComponent<Image>()->Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(Child(win, "Icon").GetComponent<Image>()->Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(Child(fail, "Icon").GetComponent<Image>()->Alpha(), 0.25f);
}

TEST(SampleAssetsTest, TheSampleLevelRecordNamesTheSampleScene) {
    AssetLibrary assets;
    auto level = assets.Load<LevelData>("levels/level_sample.asset.json");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->AssetName(), "level_sample");
    EXPECT_EQ(level->sceneName, "sample");
    EXPECT_TRUE(level->fog);
    EXPECT_FLOAT_EQ(level->fogStart, 20.0f);
    EXPECT_FLOAT_EQ(level->fogEnd, 60.0f);
    EXPECT_EQ(level->colorFog, glm::vec4(0.62f, 0.74f, 0.86f, 1.0f));
    EXPECT_EQ(assets.Load<LevelData>("levels/level_sample.asset.json"), level);  // loaded once
}

TEST(SampleAssetsTest, TheProjectLayersAndCollisions) {
    AssetLibrary assets;
    const ProjectSettings& project = assets.Project();
    EXPECT_TRUE(assets.ProjectErrors().empty());
    const char* names[] = {"Default", "TransparentFX", "Ignore Raycast", "Water",   "UI",
                           "Actor",   "Ground",        "Ragdoll",        "Trigger", "Projectile"};
    // The position in the array is the layer number, so "UI" must be 4 and "Actor" 5; reordering
    // the names changes what is tested.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(project.LayerName(i), names[i]);
    EXPECT_EQ(project.LayerName(10), "UnitZone");
    EXPECT_EQ(project.LayerName(11), "LegionZone");
    EXPECT_EQ(project.LayerName(12), "ArcherZone");
    // A layer number without a name gives an empty string.
    EXPECT_EQ(project.LayerName(13), "");
    EXPECT_TRUE(project.HasTag("Legion"));
    EXPECT_TRUE(project.HasTag("Hostage"));
    EXPECT_TRUE(project.HasTag("Untagged"));
    const int actor = project.LayerIndex("Actor");
    const int ragdoll = project.LayerIndex("Ragdoll");
    const int projectile = project.LayerIndex("Projectile");
    // The pair is asked in both orders because the answer must not depend on which layer comes
    // first.
    EXPECT_FALSE(project.LayersCollide(ragdoll, actor));
    EXPECT_FALSE(project.LayersCollide(actor, ragdoll));
    EXPECT_FALSE(project.LayersCollide(projectile, projectile));
    EXPECT_TRUE(project.LayersCollide(projectile, actor));
    // A mask has one bit per layer number: Default is 0 and Actor is 5, so the result is 1 | 32 =
    // 33.
    EXPECT_EQ(project.LayerMask({"Default", "Actor"}), (1u << 0) | (1u << actor));
}

}  // namespace
}  // namespace legion
