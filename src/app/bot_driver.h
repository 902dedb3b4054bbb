#pragma once

#include "app/options.h"

namespace legion::app {

// `legion --headless --bot KIND` and `--replay FILE`: builds the engine as the headless driver
// does and hands it to a BotRunner.
int RunBotHeadless(const Options& options);

}  // namespace legion::app
