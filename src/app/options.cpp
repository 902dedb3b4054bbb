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
    cli.add_flag("--check-assets", out.checkAssets,
                 "Load and check every scene, template and data asset, print each problem, exit 1 if there is one");
    if (out.assetDir.empty()) out.assetDir = LEGION_ASSET_DIR;
    cli.add_option("--assets", out.assetDir, "The asset folder")->capture_default_str();
    cli.add_flag("--probe-display", out.probeDisplay, "Exit 0 if a window can be opened here")->group("");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    return std::nullopt;
}

}  // namespace legion::app
