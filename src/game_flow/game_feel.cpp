/*
 * Follows the game phase late in the frame and answers deaths in a level with sound, a camera
 * shake and slow motion. When play begins it subscribes to the archers, the battle's enemies and
 * the legion, hostages included as they join. Soldiers' deaths meet in BattleFall, which shakes
 * the view at the first clash and hands over to LastBlow when no enemy stands. The inPlay flag
 * silences handlers outside a level, and slowMotion tells whether the time scale is this
 * component's to change.
 */
#include "game_flow/game_feel.h"

#include <algorithm>

#include "game_flow/game_controller.h"
#include "sounds/game_sounds.h"
#include "legion/legion_control.h"
#include "level_pieces/final_battle_controller.h"
#include "platform/animation/tweens.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/engine/engine.h"
#include "platform/reflect/registration.h"
#include "platform/render/camera_rig.h"
#include "platform/services/audio.h"
#include "ranged/unit_archer.h"
#include "units/unit_footman.h"

namespace legion {

GameFeel* GameFeel::Instance = nullptr;

LEGION_REGISTER_COMPONENT(GameFeel) {}

void GameFeel::OnCreated() { Instance = this; }

void GameFeel::OnDestroyed() {
    // The time scale belongs to the engine and outlives this component, so slow motion under way
    // must be undone here.
    if (slowMotion) GetEngine().GetTime().SetTimeScale(1.0f);
    // A newer instance may have taken the pointer already; it must not be cleared by the old one.
    if (Instance == this) Instance = nullptr;
}

void GameFeel::OnLateFrame() {
    const GameController* game = GameController::Instance;
    // A missing controller counts as Loading, which ends a level still in play.
    const GamePhase phase = game ? game->Phase() : GamePhase::Loading;
    if (phase == GamePhase::Playing && !inPlay) StartLevel();
    // Result does not end the level, so slow motion begun by the last blow can run out after the
    // phase has changed.
    if (phase != GamePhase::Playing && phase != GamePhase::Result && inPlay) EndLevel();
}

void GameFeel::StartLevel() {
    inPlay = true;
    clashed = false;
    battle = Ref<FinalBattleController>();
    const GameController* game = GameController::Instance;
    for (const Ref<SceneObject>& ref : game->LevelRoots()) {
        SceneObject* root = ref.Get();
        if (!root) continue;
        std::vector<UnitArcher*> archers;
        root->GetComponentsInChildren(archers, true);
        for (UnitArcher* archer : archers) archer->OnDie.Add(this, &GameFeel::ArcherFell);
        // The first battle found is kept. The test comes after the archers, so those under later
        // roots are still subscribed.
        if (battle.Get()) continue;
        if (FinalBattleController* fight = root->GetComponentInChildren<FinalBattleController>(true)) {
            battle = Ref(*fight);
            for (const Ref<UnitFootman>& enemy : fight->unitsEnemy) {
                if (UnitFootman* footman = enemy.Get()) footman->OnDie.Add([this](Unit& u) { BattleFall(u, true); }, this);
            }
        }
    }
    if (LegionControl* legion = LegionControl::Instance) {
        for (const Ref<UnitFootman>& member : legion->units) {
            if (UnitFootman* footman = member.Get()) footman->OnDie.Add([this](Unit& u) { BattleFall(u, false); }, this);
        }
        // A hostage is not among the legion's units at the start, so its death is subscribed to at
        // the moment it joins.
        legion->OnHostageJoined.Add(
            [this](UnitFootman& footman) {
                GetEngine().GetAudio().PlaySound(GameSounds::hostage_join);
                footman.OnDie.Add([this](Unit& u) { BattleFall(u, false); }, this);
            },
            this);
    }
}

void GameFeel::EndLevel() {
    inPlay = false;
    battle = Ref<FinalBattleController>();
    if (slowMotion) {
        // Clearing the flag disarms the tween from LastBlow, whose callbacks test it before they
        // touch the time scale.
        slowMotion = false;
        GetEngine().GetTime().SetTimeScale(1.0f);
    }
}

void GameFeel::ArcherFell(Unit& /*archer*/) {
    if (inPlay) GetEngine().GetAudio().PlaySound(GameSounds::archer_fall, 0.8f);
}

void GameFeel::BattleFall(Unit& /*unit*/, bool enemy) {
    const FinalBattleController* fight = battle.Get();
    // Only falls in the battle count here; the legion's losses on the way sound where they happen.
    if (!inPlay || !fight || fight->unitsPlayer.empty()) return;
    if (enemy) GetEngine().GetAudio().PlaySound(GameSounds::enemy_fall, 0.8f);
    if (!clashed) {
        clashed = true;
        GetEngine().Cameras().Shake(clashShake, clashShakeTime);
    }
    // Soldiers whose Ref is empty count as fallen, so destroyed bodies do not hold back the last
    // blow.
    const auto standing = std::count_if(fight->unitsEnemy.begin(), fight->unitsEnemy.end(),
                                        [](const Ref<UnitFootman>& u) { return u.Get() && !u.Get()->IsDead(); });
    if (enemy && standing == 0) LastBlow();
}

// Holds a scale of 0.3 for 0.9 s, then eases to 1 over 0.3 s, 1.2 s in all. Real time matters: on
// scaled time the hold alone would take 0.9 / 0.3 = 3 s.
void GameFeel::LastBlow() {
    if (slowMotion) return;
    slowMotion = true;
    Time& time = GetEngine().GetTime();
    time.SetTimeScale(lastBlowScale);
    Tweens::Number(
        lastBlowScale, 1.0f, 0.3f,
        [this](float value) {
            if (slowMotion) GetEngine().GetTime().SetTimeScale(value);
        },
        this)
        .SetDelay(lastBlowTime)
        .SetRealTime()
        .OnComplete([this] {
            // If EndLevel has already ended the slow motion, the scale may since have been set by
            // others and is left alone.
            if (!slowMotion) return;
            slowMotion = false;
            GetEngine().GetTime().SetTimeScale(1.0f);
        });
}

}  // namespace legion
