#include "app/options.h"

#include <CLI/CLI.hpp>

namespace legion::app {

std::optional<int> ParseOptions(int argc, char** argv, Options& out) {
    CLI::App cli{"Legion: lead a block of footmen along the corridor. Finger down marches and steers, "
                 "finger up halts the block under its shields."};
    cli.set_version_flag("--version", std::string("legion ") + LEGION_VERSION);
    cli.add_flag("--headless", out.headless, "Run without a window at a fixed 1/60 s frame");
    cli.add_option("--frames", out.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--seed", out.seed, "Seed of the random generator (headless runs)");
    cli.add_option("--data-dir", out.dataDir, "Folder for stored settings (default: $XDG_DATA_HOME/legion)");
    cli.add_option("--deploy-config", out.deployConfig,
                   "JSON file with the deployment's service settings; the environment wins over it")
        ->option_text("FILE");
    cli.add_flag("--probe-display", out.probeDisplay, "Exit 0 if a window can be opened here")->group("");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    return std::nullopt;
}

}  // namespace legion::app
