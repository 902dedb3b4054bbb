#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/bots/pointer_frame.h"

namespace legion {
class Engine;
}

namespace legion::app {

// A headless player. Each frame, before the engine ticks, it looks at the game's public state
// (phase, legion, units, archer groups) and says where its finger is; it has no other way in.
class Bot {
public:
    virtual ~Bot() = default;

    // The finger for this frame: a tap on the end screen's button once it has shown for half a
    // second, as a player reads it and goes on, otherwise the bot's own choice.
    PointerFrame Next(Engine& engine);

    virtual PointerFrame Decide(Engine& engine) = 0;

private:
    static constexpr int readFrames = 30;
    bool tapDown = false;
    int endFrames = 0;
};

enum class BotKind { Smart, Hold, Idle, Random };

std::optional<BotKind> ParseBotKind(const std::string& name);
const char* BotKindName(BotKind kind);
// seed drives the random bot's own generator, never the game's.
std::unique_ptr<Bot> MakeBot(BotKind kind, uint64_t seed);

}  // namespace legion::app
