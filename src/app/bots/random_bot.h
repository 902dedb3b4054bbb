#pragma once

#include <cstdint>

#include "app/bots/bot.h"
#include "platform/core/random.h"

namespace legion::app {

// Presses, drags and releases at random, from a generator of its own so that the game's shared
// one draws the same numbers as under any other bot.
class RandomBot final : public Bot {
public:
    explicit RandomBot(uint64_t seed);

    PointerFrame Decide(Engine& engine) override;

private:
    Random random;
    PointerFrame frame;
};

}  // namespace legion::app
