#pragma once

#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "app/device/gl_renderer.h"
#include "app/device/window.h"

namespace legion::bench {

// Opens a phone-sized window on SDL's offscreen driver with its renderer; false, with the
// benchmark skipped and the reason given, where that cannot be done.
inline bool OpenOffscreen(benchmark::State& state, app::Window& window, app::GlRenderer& renderer) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (const std::string error = window.Open({540, 960, false, false}); !error.empty()) {
        state.SkipWithError(error.c_str());
        return false;
    }
    if (const std::string error = renderer.Init(); !error.empty()) {
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}

}  // namespace legion::bench
