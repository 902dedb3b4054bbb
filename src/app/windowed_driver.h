#pragma once

#include "app/options.h"

namespace legion::app {

// Plays in a window: real clock, frames capped at the game's target rate, pointer from the
// mouse or the first finger. Returns the process exit code.
int RunWindowed(const Options& options);

// True when a window with an OpenGL context can be opened here.
bool CanOpenWindow();

}  // namespace legion::app
