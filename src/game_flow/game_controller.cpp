/*
 * Runs the level cycle as a ring of events rather than a loop. InitGame picks a level and asks for
 * its scene, SceneLoaded prepares it, StartGame begins play, and a win or loss passes through
 * TakeOutcome into EndLevel. NextLevel then closes the level, and SceneUnloaded calls InitGame
 * again. The phase field and the flags outcomeTaken, startScreenUp and closing decide which calls
 * count at a given moment, so late or repeated events fall through. Progress lives in the settings
 * store, not in the object, which is why InitGame reads the level number afresh on each round.
 */
#include "game_flow/game_controller.h"

#include "analytics/analytics.h"
#include "game_flow/game_controller_utilities.h"
#include "sounds/game_sounds.h"
#include "game_flow/level_controller.h"
#include "game_flow/level_data.h"
#include "input/input_control.h"
#include "legion/legion_control.h"
#include "platform/ui/canvas.h"
#include "platform/services/audio.h"
#include "platform/ui/canvas_group.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/input/input.h"
#include "platform/core/log.h"
#include "platform/ui/position_constraint.h"
#include "platform/reflect/registration.h"
#include "platform/render/render_world.h"
#include "platform/core/scene.h"
#include "platform/assets/scene_director.h"
#include "platform/core/scene_object.h"
#include "platform/services/settings_store.h"
#include "platform/ui/text_label.h"
#include "platform/core/transform.h"
#include "platform/animation/tweens.h"
#include "platform/render/camera_rig.h"
#include "platform/render/virtual_camera.h"
#include "level_pieces/final_battle_controller.h"
#include "ranged/unit_archer.h"
#include "ui/end_screen.h"
#include "ui/ui_controller.h"
#include "units/unit_footman.h"

#include <algorithm>
#include <limits>

namespace legion {

namespace {

// These keys name the stored progress. Changing one makes earlier saves read as the defaults:
// level 1, no coins, no tutorials counted.
constexpr const char* levelKey = "Level";
constexpr const char* coinsKey = "Coins";
constexpr const char* tutorKey = "Tutor.Count";
// Load and unload events of this scene are ignored by the cycle, because the controller's level
// scenes come and go beside it.
constexpr const char* mainSceneName = "Main";
constexpr const char* gameCameraName = "Camera Game";
constexpr int legionSize = 15;
constexpr float startBlendArc = 6.0f;  // metres

// Looks the store up through the current engine on each call, so the static progress accessors
// need an engine to be current.
SettingsStore& Store() { return Engine::Current()->Settings(); }

}  // namespace

GameController* GameController::Instance = nullptr;

// Members are registered under their exact spelling, constraintIndicartor included. Renaming a
// member in the class does not rename its string here.
LEGION_REGISTER_COMPONENT(GameController) {
    type.Field("eventSystemUI", &GameController::eventSystemUI);
    type.Field("canvasMain", &GameController::canvasMain);
    type.Field("textLevel", &GameController::textLevel);
    type.Field("constraintIndicartor", &GameController::constraintIndicartor);
    type.Field("cgShieldIndicator", &GameController::cgShieldIndicator);
    type.Field("cgTutor", &GameController::cgTutor);
    type.Field("imgTutorFade", &GameController::imgTutorFade);
    type.Field("imgPerfect", &GameController::imgPerfect);
    type.Field("cameraMenu", &GameController::cameraMenu);
    type.Field("trashContainer", &GameController::trashContainer);
    type.Field("levelData", &GameController::levelData);
    type.Field("cameraGame", &GameController::cameraGame);
    type.Method("StartGame", &GameController::StartGame);
    type.Method("InitGame", &GameController::InitGame);
    type.Method("UnloadLevel", &GameController::UnloadLevel);
    type.Method("NextLevel", &GameController::NextLevel);
    type.Method("ShowIndicator", &GameController::ShowIndicator);
    type.Method("HideIndicator", &GameController::HideIndicator);
    type.Method("DoPerfect", &GameController::DoPerfect);
}

// Stored counts are held to a range where one more never overflows, whatever the file said.
int32_t GameController::Level() { return std::clamp(Store().GetInt(levelKey, 1), 1, maxLevel); }
// Clamped on writing as well as on reading: a win at level 1000000 asks for 1000001 and stores
// 1000000 again.
void GameController::SetLevel(int32_t value) { Store().SetInt(levelKey, std::clamp(value, 1, maxLevel)); }
// Passed through as stored. The bounds on the balance are applied in AddCoins.
int32_t GameController::Coins() { return Store().GetInt(coinsKey, 0); }
void GameController::SetCoins(int32_t value) { Store().SetInt(coinsKey, value); }
int32_t GameController::TutorCount() { return std::clamp(Store().GetInt(tutorKey, 0), 0, maxCount); }
void GameController::SetTutorCount(int32_t value) { Store().SetInt(tutorKey, std::clamp(value, 0, maxCount)); }

VirtualCamera* GameController::CameraVirtual() const { return cameraMenu.Get(); }
Transform* GameController::TrashContainer() const { return trashContainer.Get(); }

// Publishes the controller under both static pointers, so code that knows only SpawnedObjectsOwner
// can reach the trash container too.
void GameController::OnCreated() {
    Instance = this;
    SpawnedObjectsOwner::Instance = this;
    Engine& engine = GetEngine();
    engine.GetTime().SetTargetFrameRate(60);
    engine.GetInput().SetMultiTouch(false);
    // The start view stands low among the tents; the way to the march goes up and over them.
    engine.Cameras().SetBlendArc(startBlendArc);
}

// Undoes the subscriptions of OnFirstFrame, and only if they were made. The input control and the
// end screen are looked up again because either may already be gone.
void GameController::OnDestroyed() {
    if (subscribed) {
        SceneDirector& director = GetEngine().Director();
        director.OnSceneLoaded.Remove(this, &GameController::SceneLoaded);
        director.OnSceneUnloaded.Remove(this, &GameController::SceneUnloaded);
        if (InputControl* input = InputControl::Instance) {
            input->OnInputStart.Remove(this, &GameController::OnInputStart);
            input->OnInput.Remove(this, &GameController::OnInput);
            input->OnInputEnd.Remove(this, &GameController::OnInputEnd);
        }
        if (EndScreen* screen = EndScreen::Instance) screen->OnButtonPressed.Remove(this, &GameController::NextLevel);
    }
    // Cleared only when it still points here, so that destroying an old controller does not wipe
    // out one that has since taken its place.
    if (Instance == this) Instance = nullptr;
    if (SpawnedObjectsOwner::Instance == this) SpawnedObjectsOwner::Instance = nullptr;
}

void GameController::OnFirstFrame() {
    if (subscribed) return;  // switching the controller back on starts no second cycle
    subscribed = true;
    SceneDirector& director = GetEngine().Director();
    // The scene events must be hooked up before InitGame below asks for a load, since SceneLoaded
    // is what carries the cycle on from there.
    director.OnSceneLoaded.Add(this, &GameController::SceneLoaded);
    director.OnSceneUnloaded.Add(this, &GameController::SceneUnloaded);
    if (InputControl* input = InputControl::Instance) {
        input->OnInputStart.Add(this, &GameController::OnInputStart);
        input->OnInput.Add(this, &GameController::OnInput);
        input->OnInputEnd.Add(this, &GameController::OnInputEnd);
    } else {
        Log::Error("GameController: the main scene has no InputControl; the game cannot be played");
    }
    if (EndScreen* screen = EndScreen::Instance) screen->OnButtonPressed.Add(this, &GameController::NextLevel);
    InitGame();
}

void GameController::SetInputOn(bool on) {
    if (InputControl* input = InputControl::Instance) input->SetEnabled(on);
}

// Entry point of each round, called at the first frame and after each level scene has unloaded.
// When it returns early no scene is requested, so the phase stays Loading with input and the
// controller switched off.
void GameController::InitGame() {
    phase = GamePhase::Loading;
    SetInputOn(false);
    SetEnabled(false);

    LevelController* catalogue = LevelController::instance;
    if (!catalogue || catalogue->levels.empty()) {
        Log::Error("GameController: the main scene has no level catalogue with a level in it");
        return;
    }
    // Level never returns less than 1, so the index n - 1 cannot go negative. With 10 levels in
    // the catalogue, n = 3 takes entry 2, while n = 11 gives null and leads to the random draw.
    const int32_t n = Level();
    // An empty slot of the catalogue is never played: the draw past the end stands in for it.
    levelData = n <= catalogue->GetLevelCount() ? catalogue->levels[static_cast<size_t>(n - 1)] : nullptr;
    if (!levelData) levelData = catalogue->GetRandomLevelData();
    if (!levelData) {
        Log::Error("GameController: catalogue entry for level " + std::to_string(n) + " is empty");
        return;
    }
    // Nothing more happens here; the cycle resumes in SceneLoaded when the director reports the
    // scene.
    GetEngine().Director().Load(levelData->sceneName);
}

// Resets what belongs to one level, then wires up the new scene. The legion itself is formed 0.1 s
// later, so code here may use LegionControl but not count on its units.
void GameController::SceneLoaded(Scene& scene, SceneLoadMode /*mode*/) {
    if (scene.Name() == mainSceneName) return;
    phase = GamePhase::StartScreen;
    // This is the only place the flag is cleared, which limits each loaded level to one outcome.
    outcomeTaken = false;
    closing = false;
    stats = LevelStats{};
    levelRoots.clear();
    // Kept as Refs and looked up again at each use, because roots can be destroyed while the level
    // is played.
    for (SceneObject* root : scene.RootObjects()) levelRoots.emplace_back(*root);

    // Emptied first so that a scene without its own game camera does not keep the previous
    // level's.
    cameraGame = Ref<VirtualCamera>();
    for (SceneObject* root : scene.RootObjects()) {
        if (root->Name() != gameCameraName) continue;
        if (VirtualCamera* camera = root->GetComponentInChildren<VirtualCamera>(true)) cameraGame = Ref(*camera);
        break;
    }
    if (!cameraGame.Get()) Log::Warning("scene '" + scene.Name() + "' has no root object 'Camera Game' with a virtual camera");

    // Until ShowStartScreen raises this, StartGame refuses a press even though the phase is
    // already StartScreen.
    startScreenUp = false;
    // One call, so that the legion stands before the start screen can take a press.
    Tweens::Call(
        0.1f,
        [this] {
            SetUpLegion();
            ShowStartScreen();
        },
        this)
        .SetRealTime();
    if (VirtualCamera* menu = cameraMenu.Get()) menu->SetEnabled(true);
    if (UIController* ui = UIController::Instance) ui->FadeOut(0.3f);

    LegionControl* legion = LegionControl::Instance;
    if (legion) {
        // Warnings and perfect releases are hooked up at load; the legion's death and its hostages
        // are hooked up in SetUpLegion, once the units exist.
        ListenTo(*legion);
    } else {
        Log::Error("scene '" + scene.Name() + "' has no LegionControl");
    }
    for (SceneObject* root : scene.RootObjects()) {
        std::vector<FinalBattleController*> battles;
        root->GetComponentsInChildren(battles, true);
        for (FinalBattleController* battle : battles) ListenTo(*battle);
    }
    // The warning follows the block as it marches: its carrier when it has one.
    if (PositionConstraint* constraint = constraintIndicartor.Get(); constraint && legion) {
        Transform& block = legion->mover ? legion->mover->GetTransform() : legion->GetTransform();
        constraint->SetSource(0, Ref(block), 1.0f);
    }
    if (CanvasGroup* indicator = cgShieldIndicator.Get()) indicator->alpha = 0.0f;
    if (TextLabel* label = textLevel.Get()) label->text = "Level " + std::to_string(Level());

    RenderSettings& render = GetEngine().Render().Settings();
    // Fog settings belong to the renderer and outlast a scene, so they are set on each load;
    // without level data fog is turned off.
    render.fog = levelData ? levelData->fog : false;
    render.fogMode = FogMode::Linear;
    if (levelData) {
        render.fogColor = levelData->colorFog;
        render.fogStart = levelData->fogStart;
        render.fogEnd = levelData->fogEnd;
    }
}

void GameController::ListenTo(LegionControl& legion) {
    legion.OnVolleyWarningStart.Add(this, &GameController::ShowIndicator);
    legion.OnVolleyWarningEnd.Add(this, &GameController::HideIndicator);
    legion.OnPerfectRelease.Add(this, &GameController::DoPerfect);
}

// Both outcomes lead to methods guarded by TakeOutcome, so a scene may hold several battles and
// the first to report decides the level.
void GameController::ListenTo(FinalBattleController& battle) {
    battle.OnWon.Add([this] { FinishGame("FinalBattleController"); }, this);
    battle.OnLost.Add([this] { FailGame("FinalBattleController"); }, this);
}

// Without a legion this returns at once: no units, no loss by the legion's death and no count of
// archers.
void GameController::SetUpLegion() {
    LegionControl* legion = LegionControl::Instance;
    if (!legion) return;
    // Units are generated under the trash container so that UnloadLevel can destroy them; with no
    // container the parent is null.
    SceneObject* parent = trashContainer.Get() ? &trashContainer.Get()->GetSceneObject() : nullptr;
    legion->GenerateUnits(legionSize, parent);
    legion->OnLegionDie.Add([this] { FailGame("LegionControl"); }, this);
    legion->OnHostageJoined.Add([this](UnitFootman&) { ++stats.hostagesFreed; }, this);
    // A fallen archer's object may be gone by the end, so each fall is counted as it comes.
    for (const Ref<SceneObject>& ref : levelRoots) {
        std::vector<UnitArcher*> archers;
        if (SceneObject* root = ref.Get()) root->GetComponentsInChildren(archers, true);
        for (UnitArcher* archer : archers) {
            archer->OnDie.Add(
                [this](Unit&) {
                    // Archers that fall after the outcome do not count, which keeps the total in
                    // step with the result shown.
                    if (phase == GamePhase::Playing) ++stats.archersFelled;
                },
                this);
        }
    }
    // Comes last, so the listeners above are in place before the legion becomes active.
    legion->EnableLegion();
}

void GameController::ShowStartScreen() {
    // Runs from a delayed call, so the phase is checked again before the screen is shown.
    if (phase != GamePhase::StartScreen) return;
    if (UIController* ui = UIController::Instance) ui->ToMain();
    startScreenUp = true;
}

void GameController::StartGame() {
    // The start control covers the whole screen and stays there during play; only a press on
    // the start screen, once it shows (and the legion with it), starts a level.
    if (!StartScreenShows()) return;
    // The phase changes before input is switched on and polled, so handlers called by the poll
    // already see Playing.
    phase = GamePhase::Playing;
    startScreenUp = false;
    if (InputControl* input = InputControl::Instance) {
        input->SetEnabled(true);
        input->PollPointer();
    }
    SetEnabled(true);
    if (UIController* ui = UIController::Instance) ui->ToGame();
    // SceneLoaded switches the menu camera on for each level, and this hands the view over for
    // play.
    if (VirtualCamera* menu = cameraMenu.Get()) menu->SetEnabled(false);
    if (Analytics* analytics = Analytics::instance) analytics->LevelStart(Level());
    OnGameStart.Invoke();
}

// Gate for FinishGame and FailGame: only the caller that gets true may go on to record and show
// the result. It also stops input and the controller at once, before the banner appears.
bool GameController::TakeOutcome() {
    // One blow can fell the last fighter of both armies: the first outcome stands.
    if (outcomeTaken) return false;
    outcomeTaken = true;
    phase = GamePhase::Result;
    SetInputOn(false);
    SetEnabled(false);
    return true;
}

void GameController::FinishGame(const std::string& /*source*/) {
    if (!TakeOutcome()) return;
    // Read before SetLevel below, so analytics reports the level just won. Winning level 3 reports
    // 3 and stores 4.
    const int32_t n = Level();
    if (Analytics* analytics = Analytics::instance) analytics->LevelComplete(n);
    if (levelData) LevelController::SetPassed(*levelData, true);
    SetLevel(n + 1);
    if (UIController* ui = UIController::Instance) ui->Win();
    GetEngine().GetAudio().PlaySound(GameSounds::victory);
    GetEngine().GetVibration().Pulse(Vibration::levelEnd);
    EndLevel(true);
}

// Leaves the stored level alone: after a loss at level 4 the next round reads 4 again.
void GameController::FailGame(const std::string& /*source*/) {
    if (!TakeOutcome()) return;
    if (UIController* ui = UIController::Instance) ui->Fail();
    GetEngine().GetAudio().PlaySound(GameSounds::defeat);
    GetEngine().GetVibration().Pulse(Vibration::levelEnd);
    if (Analytics* analytics = Analytics::instance) analytics->LevelFail(Level());
    EndLevel(false);
}

void GameController::EndLevel(bool won) {
    // The numbers are closed before the event is raised, so listeners that read Stats see the
    // final ones.
    CloseStats(won);
    OnLevelEnd.Invoke(won);
    // The banner first, then the panel; the level stays until its button is pressed.
    if (EndScreen::Instance) {
        Tweens::Call(
            1.2f,
            [this] {
                EndScreen* screen = EndScreen::Instance;
                // 1.2 s have passed since the outcome, so both the screen and the phase are
                // checked again; a level already unloading gets no panel.
                if (!screen || phase != GamePhase::Result) return;
                // The panel says it all: the banner goes.
                if (UIController* ui = UIController::Instance) {
                    if (Image* win = ui->imgWin.Get()) win->GetSceneObject().SetActive(false);
                    if (Image* fail = ui->imgFail.Get()) fail->GetSceneObject().SetActive(false);
                }
                screen->Show(stats);
            },
            this)
            .SetRealTime();
    } else {
        // With no end screen there is no button to press, so the same NextLevel is called after 2
        // s to keep the cycle moving.
        Tweens::Call(
            2.0f, [this] { NextLevel(); }, this)
            .SetRealTime();
    }
}

// Completes the counts gathered during play. Hostages and archers were added as they happened;
// survivors and the felled army are read here.
void GameController::CloseStats(bool won) {
    stats.won = won;
    LegionControl* legion = LegionControl::Instance;
    stats.footmenLeft = legion ? static_cast<int32_t>(legion->units.size()) : 0;
    // Summed over the battles found under the level roots: two battles with 7 and 5 felled give
    // 12. Starting from zero keeps the sum from piling onto an old value.
    stats.armyFelled = 0;
    for (const Ref<SceneObject>& ref : levelRoots) {
        SceneObject* root = ref.Get();
        if (!root) continue;
        std::vector<FinalBattleController*> battles;
        root->GetComponentsInChildren(battles, true);
        for (const FinalBattleController* battle : battles) stats.armyFelled += battle->enemyUnitsDieCount;
    }
}

void GameController::NextLevel() {
    // The phase stays Result until UnloadLevel runs, so closing is what turns away a second press
    // during the fade.
    if (phase != GamePhase::Result || closing) return;
    closing = true;
    if (EndScreen* screen = EndScreen::Instance) screen->Hide();
    CloseLevel();
}

void GameController::CloseLevel() {
    if (UIController* ui = UIController::Instance) ui->FadeIn(0.3f);
    // The wait is twice the 0.3 given to the fade, so the level is still there while the screen is
    // being covered.
    CallLater(0.6f, &GameController::UnloadLevel);
}

// Clears the spawned objects, then requests the unload. It relies on levelData still naming the
// loaded scene, which holds because InitGame picks a new one only after the unload is reported.
void GameController::UnloadLevel() {
    phase = GamePhase::Unloading;
    if (Transform* trash = trashContainer.Get()) {
        for (Transform* child : trash->Children()) GetEngine().Destroy(child->GetSceneObject());
    }
    if (levelData) GetEngine().Director().Unload(levelData->sceneName);
}

void GameController::SceneUnloaded(Scene& scene) {
    if (scene.Name() == mainSceneName) return;
    // Closes the ring: a win has stored a higher level by now and a loss has not, so the same call
    // serves both.
    InitGame();
}

// Accepts negative amounts: 5 coins plus -8 gives -3, stored as 0. At the top, 2147483640 plus 100
// is stored as 2147483647.
void GameController::AddCoins(int32_t c) {
    const int64_t sum = static_cast<int64_t>(Coins()) + c;
    // The sum is taken wide so that the clamp, not an overflow, decides the stored balance.
    SetCoins(static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max())));
}

// This and the two functions below only forward to GameControllerUtilities and touch no state of
// the controller.
void GameController::UpdateSkinnedMeshBones(const SkinnedMeshRenderer& source, SkinnedMeshRenderer& destination) {
    GameControllerUtilities::UpdateSkinnedMeshBones(source, destination);
}

float GameController::GetPercentAtPointOnPath(const BezierPath& path, const glm::vec3& point, float step) {
    return GameControllerUtilities::GetPercentAtPointOnPath(path, point, step);
}

std::vector<SceneObject*> GameController::RootObjectsOfMainScene() { return GameControllerUtilities::RootObjectsOfMainScene(); }

}  // namespace legion
