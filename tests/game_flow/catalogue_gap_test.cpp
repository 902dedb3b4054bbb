// The game's own main scene with an empty slot in its catalogue: whatever the stored level, an
// empty slot is never played, and the cycle goes on to a real level.

#include <gtest/gtest.h>

#include "game_flow/level_data.h"
#include "main_scene_rig.h"

namespace legion::test {
namespace {

TEST(CatalogueGap, AnEmptySlotIsNeverPlayedAndTheCycleGoesOn) {
    for (const int32_t stored : {2, 12}) {  // the empty slot itself, and a draw past the end
        MainSceneRig rig;
        rig.Store().SetInt("Level", stored);
        std::vector<std::shared_ptr<const LevelData>>& levels = rig.Catalogue().levels;
        const std::shared_ptr<const LevelData> first = levels.front();
        levels.insert(levels.begin() + 1, nullptr);  // before the first frame, where the cycle starts
        ASSERT_TRUE(rig.UntilPhase(GamePhase::StartScreen, 10.0f)) << stored;
        ASSERT_NE(rig.Game().levelData, nullptr) << stored;
        EXPECT_EQ(rig.Game().levelData->AssetName(), first->AssetName()) << stored;
    }
}

}  // namespace
}  // namespace legion::test
