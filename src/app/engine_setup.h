#pragma once

#include "app/options.h"

namespace legion {
class Engine;
}

namespace legion::app {

// What both the window and the headless runner do before play: the asset folder and its
// physics layers, the seeded generators, the data folder with its stored settings, and the
// deployment's service settings.
void ConfigureEngine(Engine& engine, const Options& options);

}  // namespace legion::app
