#include "app/headless_driver.h"

#include <cstdio>

#include "platform/asset_library.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/scene_director.h"

namespace legion::app {

namespace {
constexpr float kFrame = 1.0f / 60.0f;
}

int RunHeadless(const Options& options) {
    Random::Shared().Seed(options.seed);
    Engine engine;
    engine.Director().Assets().SetRoot(options.assetDir);
    const int frames = options.frames < 0 ? 600 : options.frames;
    for (int i = 0; i < frames; ++i) engine.Tick(kFrame);
    std::printf("legion: headless run of %d frames finished\n", frames);
    return 0;
}

}  // namespace legion::app
