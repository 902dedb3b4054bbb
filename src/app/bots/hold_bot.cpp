#include "app/bots/hold_bot.h"

#include "app/bots/bot_screen.h"

namespace legion::app {

PointerFrame HoldBot::Decide(Engine& engine) {
    if (BotScreen::StartScreenShows()) {
        // Down, and up again should that press not have started the level: the start control
        // reacts to a press, not to a finger left down.
        down = !down;
    } else if (!BotScreen::Playing()) {
        down = false;
    }
    return {down, BotScreen::ThumbRest(engine)};
}

}  // namespace legion::app
