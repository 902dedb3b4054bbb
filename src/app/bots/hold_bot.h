#pragma once

#include "app/bots/bot.h"

namespace legion::app {

// Presses on the start screen and holds still until the level ends: a straight march that never
// halts under the shields.
class HoldBot final : public Bot {
public:
    PointerFrame Decide(Engine& engine) override;

private:
    bool down = false;
};

}  // namespace legion::app
