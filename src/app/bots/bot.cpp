/*
 * Chooses the finger position for each frame and maps bot kinds to names and objects. Next handles
 * the end screen itself and otherwise defers to the bot's Decide, which is therefore not called
 * while the button shows.
 */
#include "app/bots/bot.h"

#include "app/bots/bot_screen.h"
#include "app/bots/hold_bot.h"
#include "app/bots/idle_bot.h"
#include "app/bots/random_bot.h"
#include "app/bots/smart_bot.h"

namespace legion::app {

PointerFrame Bot::Next(Engine& engine) {
    // With readFrames at 30, calls 1 to 30 keep the finger up, call 31 presses, call 32 lifts, and
    // so on until the button goes.
    if (const std::optional<glm::vec2> button = BotScreen::EndButton()) {
        // Lifted while reading, then down one frame and up the next: the button clicks on the
        // release over it.
        if (++endFrames > readFrames) tapDown = !tapDown;
        return {tapDown, *button};
    }
    // Reset so that the next end screen gets its full reading time and starts with the finger up.
    tapDown = false;
    endFrames = 0;
    return Decide(engine);
}

std::optional<BotKind> ParseBotKind(const std::string& name) {
    for (BotKind kind : {BotKind::Smart, BotKind::Hold, BotKind::Idle, BotKind::Random}) {
        if (name == BotKindName(kind)) return kind;
    }
    return std::nullopt;
}

const char* BotKindName(BotKind kind) {
    switch (kind) {
        case BotKind::Smart: return "smart";
        case BotKind::Hold: return "hold";
        case BotKind::Idle: return "idle";
        case BotKind::Random: return "random";
    }
    return "?";
}

std::unique_ptr<Bot> MakeBot(BotKind kind, uint64_t seed) {
    switch (kind) {
        case BotKind::Smart: return std::make_unique<SmartBot>();
        case BotKind::Hold: return std::make_unique<HoldBot>();
        case BotKind::Idle: return std::make_unique<IdleBot>();
        case BotKind::Random: return std::make_unique<RandomBot>(seed);
    }
    return nullptr;
}

}  // namespace legion::app
