/*
 * Turns the command line into a RunPlan and a matching engine set-up, then lets a BotRunner play
 * it. Input comes either from a recorded replay or from a named bot. A bad replay or bot name
 * returns 2 before any engine is built.
 */
#include "app/bot_driver.h"

#include "app/verify/bot_runner.h"
#include "app/engine_setup.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/ui/overlay.h"

namespace legion::app {

int RunBotHeadless(const Options& options) {
    Options effective = options;
    RunPlan plan;
    // A replay takes precedence: the bot, levels and timeLimit options are then not read.
    if (!options.replay.empty()) {
        std::string problem;
        ReplayFile file = ReplayFile::Read(options.replay, problem);
        if (!problem.empty()) {
            Log::Error(problem);
            return 2;
        }
        // The recording decides what shapes the run; the command line only where to keep data.
        effective.seed = file.seed;
        effective.scene = file.scene;
        plan.replay = std::move(file);
    } else {
        plan.bot = ParseBotKind(options.bot);
        if (!plan.bot) {
            Log::Error("unknown bot '" + options.bot + "': expected smart, hold, idle or random");
            return 2;
        }
        plan.levels = options.levels;
        plan.timeLimit = options.timeLimit;
    }
    plan.seed = effective.seed;
    // Resolved only after a replay's scene has replaced the option, then copied back so that the
    // engine set-up and the runner agree on the scene.
    plan.scene = StartScene(effective);
    effective.scene = plan.scene;
    plan.recordPath = options.record;
    plan.format = options.report == "json" ? ReportFormat::Json : ReportFormat::Text;
    plan.checkInvariants = options.checkInvariants;

    Engine engine;
    ConfigureEngine(engine, effective);
    engine.GetScreen().SetSize(options.width, options.height);
    BotRunner runner(engine, std::move(plan));
    return runner.Run();
}

}  // namespace legion::app
