#pragma once

#include <string>

#include "app/options.h"

namespace legion {
class Engine;
}

namespace legion::app {

// What both the window and the headless runner do before play: the asset folder and its
// physics layers, the seeded generators, the data folder with its stored settings, and the
// deployment's service settings.
// It also asks for the first scene (StartScene), which loads in the first frame.
void ConfigureEngine(Engine& engine, const Options& options);

std::string StartScene(const Options& options);

// For after the first frame: false, with one line saying so, when the start scene did not load
// and there is nothing to play.
bool StartSceneLoaded(Engine& engine, const Options& options);

}  // namespace legion::app
