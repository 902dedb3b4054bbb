/*
 * Pins down which level is offered once the numbered levels run out. The rig fills a catalogue,
 * picks by level number and records wins; pass flags and the "Level.Last" name live in the
 * settings store and steer the next pick. As the cases show, a fully passed catalogue is reset and
 * gives its first entry, otherwise an unpassed last level comes back, and failing that one of the
 * unpassed levels is drawn and its name stored.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game_flow/level_controller.h"
#include "game_flow/level_data.h"
#include "platform/engine/engine.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/services/settings_store.h"
#include "support/temp_folder.h"

namespace legion::test {
namespace {

// The folder is declared before the engine, so it is destroyed after it and outlives whatever the
// engine still does with its files.
struct CatalogueRig {
    TempFolder data;
    Engine engine;
    LevelController* catalogue = nullptr;

    explicit CatalogueRig(const std::vector<std::string>& names) {
        engine.SetDataDir(data.Path());
        catalogue = &engine.CreateScene("Main").CreateObject("Levels").AddComponent<LevelController>();
        for (const std::string& name : names) {
            auto level = std::make_shared<LevelData>();
            level->SetAssetPath("levels/" + name + ".asset.json");
            level->sceneName = name + "_scene";
            catalogue->levels.push_back(level);
        }
    }

    SettingsStore& Store() { return engine.Settings(); }

    // The level number's choice as the game flow makes it.
    std::string Choose(int32_t n) const {
        // Level numbers start at 1 and entries at 0. With three levels, 3 gives entry 2, while 4
        // is the first number to go to the random choice.
        const auto level = n > catalogue->GetLevelCount() ? catalogue->GetRandomLevelData() : catalogue->GetLevelData(n - 1);
        return level->AssetName();
    }
    // A name that isn't in the catalogue changes nothing, without a failure.
    void Win(const std::string& name) {
        for (const auto& level : catalogue->levels)
            if (level->AssetName() == name) LevelController::SetPassed(*level, true);
    }
    // Reads the raw stored numbers in catalogue order instead of asking IsPassed, so a flag that
    // was cleared or never written shows as 0.
    std::vector<int> Flags() {
        std::vector<int> flags;
        for (const auto& level : catalogue->levels) flags.push_back(Store().GetInt(LevelController::PassedKey(*level)));
        return flags;
    }
};

// A seed under which the shared generator's next draw from two entries is the second.
uint64_t SeedDrawingSecondOfTwo() {
    // The loop has no upper bound and ends at the first seed that fits. Probing with a generator
    // of its own leaves the shared one untouched.
    for (uint64_t seed = 1;; ++seed) {
        Random probe(seed);
        if (probe.Range(0, 2) == 1) return seed;
    }
}

TEST(LevelCatalogue, TheWorkedCycleOfThreeLevels) {
    CatalogueRig rig({"A", "B", "C"});
    Random::Shared().Seed(SeedDrawingSecondOfTwo());  // level 5 draws C from {B, C}
    struct Step {
        int32_t level;
        std::string chosen;
        std::vector<int> flagsAfterWin;
        std::string lastAfter;  // "" while absent
    };
    // Level 6 shows the draw after a win: the last level C is passed, so the choice falls to B,
    // the one entry left. Level 7 finds all three passed and resets them, yet "Level.Last" keeps B
    // because a reset records no name.
    const std::vector<Step> steps = {
        {1, "A", {1, 0, 0}, ""},  {2, "B", {1, 1, 0}, ""},  {3, "C", {1, 1, 1}, ""},
        {4, "A", {1, 0, 0}, ""},  // all passed: reset, entry 0, nothing recorded as drawn
        {5, "C", {1, 0, 1}, "C"}, {6, "B", {1, 1, 1}, "B"}, {7, "A", {1, 0, 0}, "B"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE("level " + std::to_string(step.level));
        // The choice has to come before the win, since choosing may clear flags that the win then
        // sets again.
        const std::string chosen = rig.Choose(step.level);
        EXPECT_EQ(chosen, step.chosen);
        rig.Win(chosen);
        EXPECT_EQ(rig.Flags(), step.flagsAfterWin);
        EXPECT_EQ(rig.Store().GetString("Level.Last", ""), step.lastAfter);
    }
    // Level 8: "Level.Last" names B, whose flag the reset cleared, so B comes back at once.
    EXPECT_EQ(rig.Choose(8), "B");
}

// All flags are set, so the first choice resets them despite the stored B. After that B counts as
// unpassed, and asking for the same level number again gives B, not A.
TEST(LevelCatalogue, ALossAfterTheResetLeadsToTheLastDrawnLevel) {
    CatalogueRig rig({"A", "B", "C"});
    rig.Store().SetString("Level.Last", "B");
    for (const char* name : {"A", "B", "C"}) rig.Win(name);
    EXPECT_EQ(rig.Choose(7), "A");  // reset, entry 0; lost, so nothing is stored
    EXPECT_EQ(rig.Choose(7), "B");
}

TEST(LevelCatalogue, OneLevelIsResetAndReturnedEveryTime) {
    CatalogueRig rig({"Only"});
    // At n = 2 the flag was never set, so there is nothing to clear. From n = 3 on, the win of the
    // round before has passed the whole catalogue, and the reset brings the flag back to 0.
    for (int32_t n = 2; n < 6; ++n) {
        EXPECT_EQ(rig.Choose(n), "Only");
        EXPECT_EQ(rig.Flags(), std::vector<int>{0});
        rig.Win("Only");
    }
}

TEST(LevelCatalogue, AStoredLastLevelThatIsUnpassedWinsWithoutADraw) {
    CatalogueRig rig({"A", "B", "C", "D"});
    rig.Store().SetString("Level.Last", "C");
    const uint64_t seedBefore = Random::Shared().Seed();
    // A copy taken before the choice, to replay what the shared generator would give next. An
    // unchanged seed alone would not reveal a number drawn in between.
    Random before = Random::Shared();
    EXPECT_EQ(rig.Choose(9), "C");
    EXPECT_EQ(Random::Shared().Seed(), seedBefore);
    EXPECT_EQ(Random::Shared().Range(0, 1000000), before.Range(0, 1000000)) << "no number was drawn";
}

TEST(LevelCatalogue, NamesAreComparedExactlyAndOnlyAOneCountsAsPassed) {
    CatalogueRig rig({"level", "Level"});
    rig.Win("level");
    EXPECT_FALSE(LevelController::IsPassed(*rig.catalogue->levels[1]));
    rig.Store().SetString("Level.Last", "Level");
    // If the flags ignored case, both levels would count as passed and the reset would return
    // "level", the first entry.
    EXPECT_EQ(rig.Choose(3), "Level");

    // Written straight to the store because SetPassed takes a bool and can't produce a 2.
    rig.Store().SetInt(LevelController::PassedKey(*rig.catalogue->levels[1]), 2);
    EXPECT_FALSE(LevelController::IsPassed(*rig.catalogue->levels[1]));
    EXPECT_EQ(rig.Choose(3), "Level") << "a flag of 2 is not passed, so the last level still stands";
}

// With A passed, B is the sole candidate, so the result needs no chosen seed. The draw also
// overwrites the stale name in the store.
TEST(LevelCatalogue, ALastLevelMissingFromTheCatalogueFallsThroughToTheDraw) {
    CatalogueRig rig({"A", "B"});
    rig.Store().SetString("Level.Last", "Retired");
    rig.Win("A");
    EXPECT_EQ(rig.Choose(3), "B");
    EXPECT_EQ(rig.Store().GetString("Level.Last", ""), "B");
}

}  // namespace
}  // namespace legion::test
