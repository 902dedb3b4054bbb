/*
 * Steps the engine through a set number of fixed frames with no window, or hands bot and replay
 * runs to their own driver before an engine is made.
 */
#include "app/headless_driver.h"

#include <cstdio>

#include "app/bot_driver.h"
#include "app/engine_setup.h"
#include "platform/services/audio.h"
#include "platform/engine/engine.h"

namespace legion::app {

namespace {
constexpr float kFrame = 1.0f / 60.0f;
}

int RunHeadless(const Options& options) {
    if (!options.bot.empty() || !options.replay.empty()) return RunBotHeadless(options);
    Engine engine;
    ConfigureEngine(engine, options);
    engine.GetScreen().SetSize(options.width, options.height);
    // Without a limit, 600 frames at 1/60 s make 10 game seconds; 0 runs none.
    const int frames = options.frames < 0 ? 600 : options.frames;
    for (int i = 0; i < frames; ++i) {
        engine.Tick(kFrame);
        engine.GetAudio().ClearPendingSounds();  // nobody listens without a window
    }
    std::printf("legion: headless run of %d frames finished\n", frames);
    return 0;
}

}  // namespace legion::app
