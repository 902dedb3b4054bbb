// Every level of the catalogue, loaded by the game as a player reaches it, has what the game
// needs from a level scene.
#include <string>

#include <gtest/gtest.h>

#include "game_flow/main_scene_rig.h"
#include "legion/legion_control.h"
#include "level_pieces/final_battle_controller.h"
#include "platform/core/scene_object.h"
#include "units/collider_assistant.h"
#include "platform/render/virtual_camera.h"
#include "support/log_capture.h"

namespace legion {
namespace {

using test::MainSceneRig;

// Looks at the root objects alone, not at their children, and gives null if no root has the name.
SceneObject* RootNamed(const Scene& scene, const std::string& name) {
    for (SceneObject* root : scene.RootObjects()) {
        if (root->Name() == name) return root;
    }
    return nullptr;
}

// Searches root by root and returns the first match, or null if the scene has none.
template <typename T>
T* FindInScene(const Scene& scene) {
    for (SceneObject* root : scene.RootObjects()) {
        if (T* found = root->GetComponentInChildren<T>(true)) return found;
    }
    return nullptr;
}

// One rig goes through the whole catalogue, so each level after the first is also loaded in an
// engine that has already played another.
TEST(CatalogueLevels, EachLoadsCleanWithItsCameraLegionAndFinish) {
    MainSceneRig rig;
    const size_t count = rig.Catalogue().levels.size();
    // Without a lower bound an empty catalogue would pass, as the loop would check nothing.
    ASSERT_GE(count, 10u);
    for (size_t i = 0; i < count; ++i) {
        // An empty slot still gets a label, so the trace can name the entry that failed.
        const std::string asset = rig.Catalogue().levels[i] ? rig.Catalogue().levels[i]->AssetName() : "(missing)";
        SCOPED_TRACE("catalogue entry " + std::to_string(i) + ": " + asset);
        // Stored level numbers count from 1 and catalogue entries from 0: entry 0 is played as
        // level 1.
        rig.Store().SetInt("Level", static_cast<int32_t>(i) + 1);
        // Made before the start, so that it hears the messages of this level's load.
        LogCapture log;
        rig.Start();
        ASSERT_TRUE(rig.UntilPhase(GamePhase::StartScreen));
        for (const LogCapture::Line& line : log.Lines()) {
            EXPECT_NE(line.level, LogLevel::Error) << line.text;
        }
        const Scene* level = rig.LevelScene();
        ASSERT_NE(level, nullptr);
        SceneObject* camera = RootNamed(*level, "Camera Game");
        ASSERT_NE(camera, nullptr);
        EXPECT_NE(camera->GetComponent<VirtualCamera>(), nullptr);
        LegionControl* legion = FindInScene<LegionControl>(*level);
        ASSERT_NE(legion, nullptr);
        // The shared instance must be this level's legion, not one kept from the level before.
        EXPECT_EQ(legion, LegionControl::Instance);
        FinalBattleController* battle = FindInScene<FinalBattleController>(*level);
        ASSERT_NE(battle, nullptr);
        EXPECT_NE(battle->finishZone.Get(), nullptr);
        EXPECT_FALSE(battle->unitsEnemy.empty());
    }
}

}  // namespace
}  // namespace legion
