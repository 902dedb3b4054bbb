/*
 * Answers from the overlay's size and the game's shared instances; a missing GameController or
 * EndScreen reads as not showing, not playing or no button.
 */
#include "app/bots/bot_screen.h"

#include "game_flow/game_controller.h"
#include "platform/engine/engine.h"
#include "platform/ui/overlay.h"
#include "ui/end_screen.h"

namespace legion::app {

glm::vec2 BotScreen::Size(Engine& engine) { return glm::vec2(engine.GetOverlay().ScreenSize()); }

glm::vec2 BotScreen::Centre(Engine& engine) { return Size(engine) * 0.5f; }

// A 1000 by 2000 screen gives (500, 600), with y counted up from the bottom edge.
glm::vec2 BotScreen::ThumbRest(Engine& engine) {
    const glm::vec2 size = Size(engine);
    return {size.x * 0.5f, size.y * 0.3f};
}

bool BotScreen::StartScreenShows() { return GameController::Instance && GameController::Instance->StartScreenShows(); }

bool BotScreen::Playing() { return GameController::Instance && GameController::Instance->Phase() == GamePhase::Playing; }

}  // namespace legion::app

namespace legion::app {

std::optional<glm::vec2> BotScreen::EndButton() {
    return EndScreen::Instance ? EndScreen::Instance->ButtonScreenPoint() : std::nullopt;
}

}  // namespace legion::app
