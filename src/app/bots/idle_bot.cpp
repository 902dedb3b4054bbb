#include "app/bots/idle_bot.h"

#include "app/bots/bot_screen.h"

namespace legion::app {

PointerFrame IdleBot::Decide(Engine& engine) {
    // Down on the start screen, up the frame after: one tap, again until the level starts.
    down = BotScreen::StartScreenShows() && !down;
    return {down, BotScreen::ThumbRest(engine)};
}

}  // namespace legion::app
