// Faults found by playing, checked where a player meets them: the game's own main scene and
// levels, set up as `legion --headless` sets them up, played through the scripted pointer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/bots/bot.h"
#include "app/engine_setup.h"
#include "app/options.h"
#include "app/bots/pointer_feed.h"
#include "app/bots/scene_components.h"
#include "game_flow/game_controller.h"
#include "legion/legion_control.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/services/settings_store.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "ranged/group_shoot_logic.h"
#include "units/projectile.h"
#include "ranged/unit_archer.h"
#include "support/temp_folder.h"
#include "ui/ui_controller.h"
#include "platform/ui/image.h"
#include "platform/core/scene_object.h"

namespace legion::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The game as the executable starts it headless, on a stored level number.
struct ShippedGame {
    TempFolder data;
    Engine engine;
    app::PointerFeed feed{engine.GetInput().UseSource<ScriptedInputSource>()};
    app::PointerFrame pointer;

    explicit ShippedGame(int level = 1, uint64_t seed = 1) {
        app::Options options;
        options.assetDir = LEGION_ASSET_DIR;
        options.dataDir = data.Path().string();
        options.scene = "Main";
        options.headless = true;
        options.seed = seed;
        app::ConfigureEngine(engine, options);
        engine.Settings().SetInt("Level", level);
    }

    GameController* Game() const { return GameController::Instance; }
    GamePhase Phase() const { return Game() ? Game()->Phase() : GamePhase::Loading; }
    void Frame() {
        feed.Apply(pointer);
        engine.Tick(kFrame);
    }
    void Seconds(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) Frame();
    }
    bool Until(const std::function<bool()>& done, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds / kFrame); ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    // Presses once the start screen takes a press, and keeps the finger down.
    bool StartMarching() {
        if (!Until([this] { return Game() && Game()->StartScreenShows(); }, 5.0f)) return false;
        pointer = {true, {270.0f, 288.0f}};
        Frame();
        return Phase() == GamePhase::Playing;
    }
};

// On the shipped levels, for a player past the slow-motion tutorial (at full speed the legion
// leaves a group's zone within half a second of its first volley, which comes as the front
// reaches the zone's far end): a lift up to half a second after that volley fells the group.
TEST(ShippedLevels, APerfectReleaseAfterAGroupsFirstVolleyFellsItsArchers) {
    for (int level = 1; level <= 5; ++level) {
        for (float lift : {0.1f, 0.25f, 0.5f}) {
            SCOPED_TRACE("level " + std::to_string(level) + ", lift " + std::to_string(lift) + " s after the volley");
            ShippedGame game(level);
            game.engine.Settings().SetInt("Tutor.Count", 2);
            ASSERT_TRUE(game.StartMarching());
            LegionControl* legion = LegionControl::Instance;
            ASSERT_NE(legion, nullptr);
            const double never = legion->dateTimeEnemyShoot;
            GroupShootLogic* fired = nullptr;
            ASSERT_TRUE(game.Until(
                [&] {
                    if (legion->dateTimeEnemyShoot != never) return true;
                    fired = legion->GetGroupShootLogic();
                    return false;
                },
                60.0f))
                << "no volley found the marching legion";
            ASSERT_NE(fired, nullptr);
            game.Seconds(lift);
            game.pointer.down = false;
            game.Frame();
            ASSERT_TRUE(legion->inSpecialAttackMode) << "the release was perfect";
            size_t standing = 0;
            for (Unit* archer : fired->GetUnits()) standing += archer && !archer->IsDead();
            ASSERT_GT(standing, 0u);
            game.Seconds(3.0f);
            size_t felled = 0;
            for (Unit* archer : fired->GetUnits()) felled += archer && archer->IsDead();
            EXPECT_EQ(felled, fired->GetUnits().size()) << standing << " archers stood at the release";
        }
    }
}

// Every bot starts a level the way a player can: on the start screen, once it shows, with the
// legion formed; and the banner of the level before is gone when play starts.
TEST(ShippedLevels, EveryBotStartsOnTheStartScreenWithTheLegionFormed) {
    for (app::BotKind kind : {app::BotKind::Smart, app::BotKind::Hold, app::BotKind::Idle, app::BotKind::Random}) {
        SCOPED_TRACE(app::BotKindName(kind));
        ShippedGame game;
        std::unique_ptr<app::Bot> bot = app::MakeBot(kind, 1);
        int starts = 0;
        bool shownBefore = false;
        GamePhase last = GamePhase::Loading;
        for (int frame = 0; frame < 60 * 12 && starts < 2; ++frame) {
            game.pointer = bot->Next(game.engine);
            game.Frame();
            const GamePhase now = game.Phase();
            if (now == GamePhase::Playing && last != GamePhase::Playing) {
                ++starts;
                EXPECT_TRUE(shownBefore) << "play began before the start screen showed";
                ASSERT_NE(LegionControl::Instance, nullptr);
                EXPECT_EQ(LegionControl::Instance->units.size(), 15u) << "the legion was formed before play";
                const UIController& ui = *UIController::Instance;
                EXPECT_FALSE(ui.imgWin->GetSceneObject().ActiveSelf());
                EXPECT_FALSE(ui.imgFail->GetSceneObject().ActiveSelf());
                game.Game()->FailGame("test");  // and on to the same level again
            }
            if (now == GamePhase::Loading) shownBefore = false;
            shownBefore = shownBefore || game.Game()->StartScreenShows();
            last = now;
        }
        EXPECT_EQ(starts, 2);
    }
}

// Arrows and pila that miss stick in the ground or a wall: after a smart run none still flies
// when its level ends, and none has gone below the floor.
TEST(ShippedLevels, NoProjectileFliesOnOnceItMisses) {
    ShippedGame game;
    std::unique_ptr<app::Bot> bot = app::MakeBot(app::BotKind::Smart, 1);
    int levels = 0;
    size_t seen = 0;
    size_t flying = 0;
    size_t below = 0;
    GamePhase last = GamePhase::Loading;
    for (int frame = 0; frame < 60 * 60 * 8 && levels < 4; ++frame) {
        game.pointer = bot->Next(game.engine);
        game.Frame();
        const GamePhase now = game.Phase();
        if (now == GamePhase::Result && last != GamePhase::Result) {
            ++levels;
            for (Projectile* projectile : app::ComponentsInScenes<Projectile>(game.engine)) {
                ++seen;
                flying += projectile->IsFlying();
                below += projectile->GetTransform().Position().y < -0.5f;
            }
        }
        last = now;
    }
    ASSERT_EQ(levels, 4);
    EXPECT_GT(seen, 50u);
    EXPECT_EQ(flying, 0u) << "of " << seen << " projectiles";
    EXPECT_EQ(below, 0u) << "of " << seen << " projectiles";
}

}  // namespace
}  // namespace legion::test
