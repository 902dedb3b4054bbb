#pragma once

#include "app/options.h"

namespace legion::app {

// Runs the game without a window: a virtual wall clock, a fixed 1/60 s frame and a seeded
// random generator, so the same options give the same run.
int RunHeadless(const Options& options);

}  // namespace legion::app
