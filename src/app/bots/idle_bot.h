#pragma once

#include "app/bots/bot.h"

namespace legion::app {

// Taps the start control of each level, as it must for the level to begin, and never touches
// the screen again: the legion stands where it starts.
class IdleBot final : public Bot {
public:
    PointerFrame Decide(Engine& engine) override;

private:
    bool down = false;
};

}  // namespace legion::app
