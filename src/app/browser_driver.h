#pragma once

#include "app/options.h"

namespace legion::app {

// Plays in the page's canvas: the browser's animation frame calls the same frame as the desktop
// window's loop. Returns at once; the page keeps the game running after main has returned.
int RunInBrowser(Options options);

}  // namespace legion::app
