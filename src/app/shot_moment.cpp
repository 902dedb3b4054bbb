/*
 * Decides when play has reached a chosen moment for a picture. Each Update asks Holds whether the
 * moment's condition is true right now and lengthens or restarts a count of consecutive updates;
 * Reached compares that count with the moment's own threshold. The battle moment also keeps
 * references to the level's battles between updates, so that the scenes are not searched on each
 * one.
 */
#include "app/shot_moment.h"

#include <algorithm>
#include <utility>

#include "app/bots/scene_components.h"
#include "game_flow/game_controller.h"
#include "legion/legion_control.h"
#include "level_pieces/final_battle_controller.h"
#include "platform/ui/canvas_group.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "ui/end_screen.h"
#include "ui/ui_controller.h"

namespace legion::app {

std::optional<ShotMoment> ParseShotMoment(const std::string& name) {
    if (name == "start") return ShotMoment::Start;
    if (name == "march") return ShotMoment::March;
    if (name == "volley") return ShotMoment::Volley;
    if (name == "battle") return ShotMoment::Battle;
    if (name == "end") return ShotMoment::End;
    return std::nullopt;
}

// Without a game controller nothing holds, which also sends the count back to zero. BattleEngaged
// relies on this check and uses the controller without one of its own.
bool ShotMomentWatch::Holds(Engine& engine) {
    const GameController* game = GameController::Instance;
    if (!game) return false;
    switch (moment) {
        case ShotMoment::Start: {
            const UIController* ui = UIController::Instance;
            return game->Phase() == GamePhase::StartScreen && ui && ui->imgFade && !ui->imgFade->Enabled();
        }
        case ShotMoment::March:
            return game->Phase() == GamePhase::Playing && LegionControl::Instance && LegionControl::Instance->move;
        case ShotMoment::Volley:
            return game->Phase() == GamePhase::Playing && game->cgShieldIndicator && game->cgShieldIndicator->alpha >= 0.95f;
        case ShotMoment::Battle: return BattleEngaged(engine);
        case ShotMoment::End: return EndScreen::Instance && EndScreen::Instance->Shows();
    }
    return false;
}

bool ShotMomentWatch::BattleEngaged(Engine& engine) {
    const GamePhase phase = GameController::Instance->Phase();
    // Stores the new value and hands back the old one, so the first update of play is the one
    // where inPlay is true and wasInPlay is false.
    const bool wasInPlay = std::exchange(inPlay, phase == GamePhase::Playing || phase == GamePhase::Result);
    if (!inPlay) return false;
    const bool anyKept = std::any_of(battles.begin(), battles.end(), [](const auto& ref) { return ref.Get() != nullptr; });
    // A level without battles leaves the list empty, so the search then runs again on each update
    // in play.
    if (!wasInPlay || !anyKept) {
        battles.clear();
        for (FinalBattleController* battle : ComponentsInScenes<FinalBattleController>(engine)) battles.emplace_back(*battle);
    }
    for (const Ref<FinalBattleController>& ref : battles) {
        // A single battle may have gone while others remain, so each reference is tested.
        const FinalBattleController* battle = ref.Get();
        if (battle && !battle->unitsPlayer.empty()) return true;
    }
    return false;
}

// One update without the condition starts the count over: 39 good frames and a miss give 0, not
// 39.
void ShotMomentWatch::Update(Engine& engine) { framesHeld = Holds(engine) ? framesHeld + 1 : 0; }

bool ShotMomentWatch::Reached() const {
    // Frames at 1/60 s: the start screen's fades, a march under way, the warning in place, the
    // armies engaged, the end screen read (a bot presses its button after 30).
    switch (moment) {
        case ShotMoment::Start: return framesHeld >= 40;
        // 150 frames are 2.5 seconds of unbroken marching.
        case ShotMoment::March: return framesHeld >= 150;
        case ShotMoment::Volley: return framesHeld >= 1;
        case ShotMoment::Battle: return framesHeld >= 40;
        case ShotMoment::End: return framesHeld >= 20;
    }
    return false;
}

}  // namespace legion::app
