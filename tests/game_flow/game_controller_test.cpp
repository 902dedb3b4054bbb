/*
 * Plays the main scene through its rig, with a scripted pointer, and checks the game flow from the
 * start screen through play and result to the next level. The tests advance frames or seconds,
 * then compare the phase, screens, stored settings, sounds and reported events. Outcomes are
 * mostly forced by calling FinishGame or FailGame directly, so no battle has to be fought. Game,
 * legion and UI are reached through shared instances, which is why a test first waits for the
 * phase in which they exist.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/bots/scene_components.h"
#include "game_flow/game_controller.h"
#include "input/input_control.h"
#include "legion/legion_control.h"
#include "level_pieces/final_battle_controller.h"
#include "main_scene_rig.h"
#include "platform/services/audio.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_world.h"
#include "platform/render/virtual_camera.h"
#include "units/unit_footman.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/core/scene_object.h"
#include "platform/services/sound_request.h"
#include "platform/ui/text_label.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_rect.h"
#include "ui/ui_controller.h"
#include "units/units_collide_handler.h"

namespace legion::test {
namespace {

// Looks through the sounds still pending, so a sound asked for before the list was last cleared
// isn't found.
bool Asked(Engine& engine, const std::string& sound) {
    for (const SoundRequest& request : engine.GetAudio().PendingSounds())
        if (request.name == sound) return true;
    return false;
}

// An image counts as shown if it exists, its object and the parents above it are active, and the
// image itself is enabled. Checking one of these alone would miss the other ways of hiding it.
bool Shown(const Ref<Image>& image) { return image && image->GetSceneObject().ActiveInHierarchy() && image->Enabled(); }

// One continuous run from a fresh store to the second start screen; each part relies on the state
// that the part before it left.
TEST(GameFlow, AFreshStartPlaysLevelOneAndAWinMovesOnToLevelTwo) {
    MainSceneRig rig;
    ASSERT_TRUE(rig.UntilPhase(GamePhase::StartScreen));
    GameController& game = rig.Game();
    const auto& catalogue = rig.Catalogue().levels;
    ASSERT_EQ(game.levelData, catalogue.front());
    ASSERT_NE(rig.LevelScene(), nullptr);
    EXPECT_EQ(game.textLevel->text, "Level 1");
    const RenderSettings& fog = rig.engine->Render().Settings();
    EXPECT_EQ(fog.fog, catalogue.front()->fog);
    EXPECT_EQ(fog.fogEnd, catalogue.front()->fogEnd);
    EXPECT_TRUE(game.cameraGame);
    EXPECT_TRUE(game.cameraMenu->Enabled());
    ASSERT_NE(UnitsCollideHandler::Instance, nullptr) << "clashes are settled whenever a level is played";
    EXPECT_NE(UnitsCollideHandler::Instance->fxBoomPrefab, nullptr);

    // The phase begins a moment before the legion is formed and the title shows, so both are
    // checked after this wait.
    rig.Seconds(0.5f);
    ASSERT_NE(LegionControl::Instance, nullptr);
    EXPECT_EQ(LegionControl::Instance->units.size(), 15u);
    for (const auto& unit : LegionControl::Instance->units)
        EXPECT_EQ(unit->GetTransform().Parent(), game.TrashContainer()) << "spawned under the trash container";
    UIController& ui = *UIController::Instance;
    EXPECT_TRUE(ui.imgTitle->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(ui.imgFade->Enabled()) << "the fade cleared";
    EXPECT_FALSE(InputControl::Instance->Enabled());

    rig.script->PointerDown({540.0f, 500.0f});
    rig.Frames(1);
    ASSERT_EQ(game.Phase(), GamePhase::Playing);
    EXPECT_TRUE(InputControl::Instance->Enabled());
    EXPECT_FALSE(game.cameraMenu->Enabled());
    EXPECT_TRUE(game.hasInput) << "the press that started play reached the listeners";
    EXPECT_EQ(rig.Events(), std::vector<std::string>{"Level_Progression Level_Start 1"});
    // Drops the footstep that came with the press, so that the count below starts from zero.
    rig.engine->GetAudio().ClearPendingSounds();
    rig.Seconds(1.0f);
    int steps = 0;
    // With a step every 0.4 s, the second that was played holds those at about 0.4 s and 0.8 s:
    // two. A step for each footman would give 30.
    for (const SoundRequest& request : rig.engine->GetAudio().PendingSounds()) steps += request.name == "march";
    EXPECT_EQ(steps, 2) << "one footstep for the whole legion every 0.4 s; the first came with the press";

    // Ends the level as won without a battle. The checks that follow run before another frame, so
    // the store, banner, sound and report must all be updated within the call.
    game.FinishGame("test");
    EXPECT_EQ(rig.Store().GetInt("Level", 1), 2);
    EXPECT_EQ(rig.Store().GetInt(LevelController::PassedKey(*catalogue.front()), 0), 1);
    EXPECT_TRUE(Shown(ui.imgWin));
    EXPECT_TRUE(Asked(*rig.engine, "victory"));
    EXPECT_FALSE(InputControl::Instance->Enabled());
    EXPECT_EQ(rig.Events().back(), "Level_Progression Level_Complete 1");

    // Brackets the delay of the end panel: still absent after 1.0 s, there after 1.4 s.
    rig.Seconds(1.0f);
    EXPECT_FALSE(rig.EndShows()) << "the banner shows first";
    rig.Seconds(0.4f);
    ASSERT_TRUE(rig.EndShows());
    EXPECT_EQ(EndScreen::Instance->ButtonLabel()->text, "NEXT");
    // No footman fell, as the win was forced, so all 15 are counted.
    EXPECT_EQ(rig.Game().Stats().footmenLeft, 15);
    ASSERT_EQ(EndScreen::Instance->LineTexts().size(), 6u);
    EXPECT_EQ(EndScreen::Instance->LineTexts().front(), "Footmen left: 15");
    EXPECT_EQ(EndScreen::Instance->LineTexts().back(),
              std::string("Score: ").append(std::to_string(rig.Game().Stats().Score())));
    EXPECT_FALSE(Shown(ui.imgWin)) << "the panel takes the banner's place";
    // A long wait shows that no timer moves the game on.
    rig.Seconds(10.0f);
    EXPECT_EQ(game.Phase(), GamePhase::Result) << "the next level waits for the button";
    EXPECT_FALSE(ui.imgFade->Enabled());
    ASSERT_TRUE(rig.PressNext());
    EXPECT_FALSE(rig.EndShows());
    rig.Seconds(0.1f);
    EXPECT_TRUE(ui.imgFade->Enabled());
    const std::string firstScene = catalogue.front()->sceneName;
    ASSERT_TRUE(rig.UntilPhase(GamePhase::Unloading, 1.0f));
    ASSERT_TRUE(rig.UntilPhase(GamePhase::StartScreen));
    EXPECT_EQ(game.textLevel->text, "Level 2");
    // With a single entry in the catalogue, level 2 plays that entry again.
    const auto& second = catalogue.size() > 1 ? catalogue[1] : catalogue.front();
    EXPECT_EQ(game.levelData, second);
    // Two levels may share a scene. The name would then find the newly loaded one, so the check
    // that the old scene is gone applies only if the names differ.
    if (second->sceneName != firstScene) {
        EXPECT_EQ(rig.engine->Director().Find(firstScene), nullptr);
    }
    rig.Seconds(0.5f);
    EXPECT_FALSE(Shown(ui.imgWin)) << "the next start screen hides the banner";
    EXPECT_TRUE(game.textLevel->GetSceneObject().ActiveSelf()) << "the start screen shows the level number";
    EXPECT_FLOAT_EQ(ui.cgStart->alpha, 1.0f) << "and the instructions, after level 1 too";
}

// Follows a loss through the end screen and back to the same level, and counts how often listeners
// hear each press.
TEST(GameFlow, ALossKeepsTheLevelAndAStartPressCountsOnce) {
    MainSceneRig rig;
    int presses = 0;
    ASSERT_TRUE(rig.UntilPhase(GamePhase::StartScreen));
    // Added before play starts, so the press that starts it is counted too.
    InputControl::Instance->OnInputStart.Add([&presses](glm::vec3) { ++presses; });
    ASSERT_TRUE(rig.StartPlay());
    EXPECT_EQ(presses, 1) << "the start's own poll and the frame's poll report the press once";
    // The release needs a frame of its own; otherwise the pointer would stay down and the next
    // press wouldn't be a new one.
    rig.script->PointerUp();
    rig.Frames(1);
    rig.script->PointerDown({540.0f, 500.0f});
    rig.Frames(1);
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(rig.Events().size(), 1u) << "a press during play does not start the level again";

    // Kept for the comparison after the reload, when the controller has chosen its level anew.
    const auto level = rig.Game().levelData;
    rig.Game().FailGame("test");
    EXPECT_TRUE(Shown(UIController::Instance->imgFail));
    EXPECT_TRUE(Asked(*rig.engine, "defeat"));
    EXPECT_EQ(rig.Events().back(), "Level_Progression Level_Fail 1");
    ASSERT_TRUE(rig.PressNext());
    EXPECT_EQ(EndScreen::Instance->ButtonLabel()->text, "RETRY") << "a loss offers the same level again";
    ASSERT_TRUE(rig.UntilPhase(GamePhase::Unloading, 3.0f));
    ASSERT_TRUE(rig.UntilPhase(GamePhase::StartScreen));
    EXPECT_EQ(rig.Game().levelData, level);
    EXPECT_EQ(rig.Game().textLevel->text, "Level 1");
    // A loss must not mark the level as passed; the default of 0 stands for a key that was never
    // set.
    EXPECT_EQ(rig.Store().GetInt(LevelController::PassedKey(*level), 0), 0);
}

// Pressed in the 0.1 s before the start screen (and the legion) are there: nothing starts, the
// start screen comes as always, and the press that counts finds the legion formed.
TEST(GameFlow, APressBeforeTheStartScreenShowsStartsNothing) {
    MainSceneRig rig;
    ASSERT_TRUE(rig.UntilPhase(GamePhase::StartScreen));
    // Confirms that the test is inside the gap: the phase is already StartScreen, but the screen
    // doesn't show yet.
    EXPECT_FALSE(rig.Game().StartScreenShows());
    rig.script->PointerDown({540.0f, 500.0f});
    rig.Frames(1);
    EXPECT_EQ(rig.Game().Phase(), GamePhase::StartScreen);
    EXPECT_TRUE(rig.Events().empty()) << "no level start reported";
    // The early press is let go before the wait, so the later one is a fresh press. The 0.2 s
    // outlast the 0.1 s gap.
    rig.script->PointerUp();
    rig.Seconds(0.2f);
    ASSERT_TRUE(rig.Game().StartScreenShows());
    EXPECT_TRUE(UIController::Instance->imgTitle->GetSceneObject().ActiveSelf());
    EXPECT_EQ(LegionControl::Instance->units.size(), 15u);
    // The early press must not be remembered and set the legion marching once it is formed.
    EXPECT_FALSE(LegionControl::Instance->move);

    rig.script->PointerDown({540.0f, 500.0f});
    rig.Frames(1);
    ASSERT_EQ(rig.Game().Phase(), GamePhase::Playing);
    EXPECT_TRUE(LegionControl::Instance->move) << "the press that starts play marches the formed legion";
    rig.Seconds(1.0f);
    EXPECT_EQ(UIController::Instance->cgTutor->alpha, 0.0f);
    EXPECT_FALSE(UIController::Instance->imgTitle->GetSceneObject().ActiveSelf());
}

// The sound button lies over the full-screen start control; during play its press toggles the
// sound and nothing else: the halted legion stays put.
TEST(GameFlow, APressOnTheSoundButtonDuringPlayIsTheButtonsAlone) {
    MainSceneRig rig;
    ASSERT_TRUE(rig.StartPlay());
    // Lifting the finger halts the legion, so a move seen later can come only from the press on
    // the button.
    rig.script->PointerUp();
    rig.Seconds(0.5f);
    LegionControl& legion = *LegionControl::Instance;
    ASSERT_FALSE(legion.move);
    // Taken from the laid-out rectangle, so the press hits the button wherever the layout puts it.
    const glm::vec2 button =
        UIController::Instance->btnAudio->GetSceneObject().GetComponent<UiRect>()->GetScreenRect().Centre();
    // A copy of the position, compared exactly below: half a second of marching would change it.
    const glm::vec3 carrier = legion.mover->GetTransform().Position();
    const int32_t before = rig.Store().GetInt("Settings.audio", 1);
    rig.script->PointerDown(button);
    rig.Seconds(0.5f);
    EXPECT_FALSE(legion.move) << "the press belongs to the button";
    EXPECT_FALSE(rig.Game().hasInput);
    EXPECT_EQ(legion.mover->GetTransform().Position(), carrier);
    rig.script->PointerUp();
    rig.Frames(2);
    // The setting is stored as a sign, so toggling negates it: 1 becomes -1. It is read after the
    // release, once the whole click has been handled.
    EXPECT_EQ(rig.Store().GetInt("Settings.audio", 1), -before) << "the button still toggles the sound";
    rig.script->PointerDown({540.0f, 500.0f});
    rig.Frames(2);
    EXPECT_TRUE(legion.move) << "the next press elsewhere marches";
}

// A banner left on (whatever showed it) goes as play starts.
TEST(GameFlow, EnteringPlayHidesEveryBanner) {
    MainSceneRig rig;
    ASSERT_TRUE(rig.UntilPhase(GamePhase::StartScreen));
    // Lets the start screen appear first, as it hides banners too. Those raised after it can then
    // be cleared just by the start of play.
    rig.Seconds(0.5f);
    UIController::Instance->Win();
    UIController::Instance->Fail();
    rig.script->PointerDown({540.0f, 500.0f});
    rig.Frames(1);
    ASSERT_EQ(rig.Game().Phase(), GamePhase::Playing);
    EXPECT_FALSE(Shown(UIController::Instance->imgWin));
    EXPECT_FALSE(Shown(UIController::Instance->imgFail));
}

// Calls the collision handler by hand after the level has ended, so that its burst appears as late
// as possible before the unload.
TEST(GameFlow, AClashInTheLastMomentsOfALevelGoesWithIt) {
    MainSceneRig rig;
    ASSERT_TRUE(rig.StartPlay());
    LegionControl& legion = *LegionControl::Instance;
    ASSERT_GE(legion.units.size(), 2u);
    rig.Game().FailGame("test");
    const size_t before = rig.Game().TrashContainer()->ChildCount();
    UnitsCollideHandler::Instance->Handle_Melee_Melee(*legion.units[0], *legion.units[1]);
    EXPECT_EQ(rig.Game().TrashContainer()->ChildCount(), before + 1) << "the burst is spawned under the trash container";
    ASSERT_TRUE(rig.PressNext());
    ASSERT_TRUE(rig.UntilPhase(GamePhase::StartScreen));
    // The container also takes a level's footmen, so the leftover burst is looked for by name
    // instead of expecting no children.
    for (const Transform* child : rig.Game().TrashContainer()->Children())
        EXPECT_NE(child->GetSceneObject().Name(), "Clash Burst") << "nothing of the last level is left";
}

// Reports a loss and, one second later, a win for the same level. The first outcome must stand and
// the second must change nothing.
TEST(GameFlow, BothOutcomesOfOneLevelGiveOneBannerOneReportAndOneNextLevel) {
    MainSceneRig rig;
    ASSERT_TRUE(rig.StartPlay());
    int loads = 0;
    int unloads = 0;
    // Counting starts after the first level has loaded, so one load and one unload mean exactly
    // one change of level.
    rig.engine->Director().OnSceneLoaded.Add([&loads](Scene&, SceneLoadMode) { ++loads; });
    rig.engine->Director().OnSceneUnloaded.Add([&unloads](Scene&) { ++unloads; });
    rig.Game().FailGame("battle");
    rig.Seconds(1.0f);
    rig.Game().FinishGame("battle");  // the same blow felled the last enemy too
    // An accepted win would have stored level 2.
    EXPECT_EQ(rig.Store().GetInt("Level", 1), 1);
    EXPECT_FALSE(Shown(UIController::Instance->imgWin));
    ASSERT_TRUE(rig.PressNext());
    EXPECT_EQ(EndScreen::Instance->ButtonLabel()->text, "RETRY");
    // Tries for two more seconds to find a button to press; a second end screen would make this
    // succeed.
    EXPECT_FALSE(rig.PressNext(2.0f)) << "one end screen for the level";
    rig.Seconds(3.0f);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(rig.Store().GetInt("Level", 1), 1);
    EXPECT_EQ(rig.Game().Phase(), GamePhase::StartScreen);
    const std::vector<std::string> events = rig.Events();
    EXPECT_EQ(events, (std::vector<std::string>{"Level_Progression Level_Start 1", "Level_Progression Level_Fail 1"}));
}

// The game flow hears a level's legion and battle from the moment the level loads: the warning
// of a volley that finds the legion marching, the release that answers it, the battle's loss.
TEST(GameFlow, TheLoadedLevelsLegionAndBattleReachTheGameFlow) {
    MainSceneRig rig;
    ASSERT_TRUE(rig.StartPlay());
    GameController& game = rig.Game();
    LegionControl& legion = *LegionControl::Instance;
    // Raises the volley's warning directly, without any archers shooting.
    legion.OnEnemyShoot();
    rig.Seconds(0.5f);
    EXPECT_NEAR(game.cgShieldIndicator->alpha, 1.0f, 1e-4f) << "the warning shows over the legion";
    // Lifting the finger after the warning is the perfect release. It must count both in this
    // level's stats and in the tutorial's stored count, which goes from 0 to 1.
    rig.script->PointerUp();
    rig.Frames(1);
    EXPECT_EQ(game.Stats().perfectReleases, 1);
    EXPECT_EQ(GameController::TutorCount(), 1);

    const auto battles = app::ComponentsInScenes<FinalBattleController>(*rig.engine);
    // Must hold before battles[0] is used.
    ASSERT_EQ(battles.size(), 1u);
    // As the finish zone would start it: the legion hands its footmen over to the battle.
    legion.DisableLegion();
    battles[0]->StartBattle(legion.GetAllUnits());
    // The damage goes through the footmen themselves, so the loss has to travel from their deaths
    // through the battle to the game controller.
    for (UnitFootman* footman : legion.GetAllUnits()) footman->TakeDamage(100, true);
    EXPECT_EQ(game.Phase(), GamePhase::Result);
    EXPECT_FALSE(game.Stats().won);
}

// Stores the first number past the end, for example 11 with ten levels. Which level is drawn is
// left open; the label and the reported event must carry the stored number, not the place of the
// drawn level in the catalogue.
TEST(GameFlow, AStoredLevelBeyondTheCatalogueIsDrawnAndLabelledWithItsNumber) {
    MainSceneRig rig;
    const int32_t beyond = rig.Catalogue().GetLevelCount() + 1;
    // Stored before the start, so that the first level chosen already follows from it.
    rig.Store().SetInt("Level", beyond);
    rig.Start();
    ASSERT_TRUE(rig.UntilPhase(GamePhase::StartScreen));
    EXPECT_EQ(rig.Game().textLevel->text, "Level " + std::to_string(beyond));
    ASSERT_TRUE(rig.StartPlay());
    EXPECT_EQ(rig.Events().back(), "Level_Progression Level_Start " + std::to_string(beyond));
}

}  // namespace
}  // namespace legion::test
