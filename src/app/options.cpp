#include "app/options.h"

#include <cstdio>

#include <CLI/CLI.hpp>

#include "app/verify/option_checks.h"

namespace legion::app {

std::optional<int> ParseOptions(int argc, char** argv, Options& out) {
    CLI::App cli{"Legion: lead a block of footmen along the corridor. Finger down marches and steers, "
                 "finger up halts the block under its shields."};
    cli.set_version_flag("--version", std::string("legion ") + LEGION_VERSION);
    cli.add_flag("--headless", out.headless, "Run without a window at a fixed 1/60 s frame");
    cli.add_option("--frames", out.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--seed", out.seed, "Seed of the random generator (headless runs)")
        ->check(OptionChecks::WholeNumberUpTo(UINT64_MAX));
    cli.add_option("--data-dir", out.dataDir, "Folder for stored settings (default: $XDG_DATA_HOME/legion)")
        ->check(OptionChecks::NotEmpty());
    cli.add_flag("--fullscreen", out.fullscreen, "Fill the screen");
    std::string size;
    cli.add_option("--size", size, "Window size as WIDTHxHEIGHT (default 540x960)")
        ->check([](const std::string& value) -> std::string {
            int w = 0, h = 0;
            char x = 0;
            if (std::sscanf(value.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 64 || h < 64 ||
                w > 16384 || h > 16384) {
                return "expected WIDTHxHEIGHT, each from 64 to 16384, such as 540x960";
            }
            return {};
        });
    cli.add_option("--screenshot", out.screenshot, "Render --frames frames (default 60), save the last as a PNG, exit");
    cli.add_option("--shot-moment", out.shotMoment,
                   "With --screenshot: save at this moment of play (start, march, volley or battle); --frames is the limit")
        ->check(CLI::IsMember({"start", "march", "volley", "battle"}));
    cli.add_option("--deploy-config", out.deployConfig,
                   "JSON file with the deployment's service settings; the environment wins over it")
        ->option_text("FILE");
    cli.add_option("--snap", out.snapScene, "Snap the objects of scene SCENE that carry a Snap onto the ground, write the file back, exit");
    cli.add_option("--scene", out.scene, "Scene to start with (default: Main, the game)");
    cli.add_flag("--check-assets", out.checkAssets,
                 "Load and check every file of every asset kind, print each problem, exit 1 if there is one");
    cli.add_flag("--write-textures", out.writeTextures,
                 "Write the generated pictures into the asset folder's textures/, then exit");
    cli.add_option("--bot", out.bot, "Headless: let a bot play (smart, hold, idle or random)")
        ->check(CLI::IsMember({"smart", "hold", "idle", "random"}));
    cli.add_option("--levels", out.levels, "Headless bot: levels to play (default: the catalogue once); a replay brings its own")
        ->check(CLI::PositiveNumber);
    cli.add_option("--time-limit", out.timeLimit, "Game seconds a level may last before it ends as \"timeout\"")
        ->check(OptionChecks::NumberAboveUpTo(0, Options::maxTimeLimit))
        ->capture_default_str();
    cli.add_option("--record", out.record, "Headless bot: write every frame's pointer into FILE")->option_text("FILE");
    cli.add_option("--replay", out.replay, "Headless: play FILE, written by --record, back")->option_text("FILE");
    cli.add_option("--report", out.report, "Per-level report on standard output: text or json")
        ->check(CLI::IsMember({"text", "json"}))
        ->capture_default_str();
    cli.add_flag("--soak,--check-invariants", out.checkInvariants,
                 "Headless bot or replay: check the game's invariants every frame, stop at the first broken one");
    if (out.assetDir.empty()) out.assetDir = LEGION_ASSET_DIR;
    cli.add_option("--assets", out.assetDir, "The asset folder")->capture_default_str();
    cli.add_flag("--probe-display", out.probeDisplay, "Exit 0 if a window can be opened here")->group("");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    if (!size.empty()) {
        char x = 0;
        std::sscanf(size.c_str(), "%d%c%d", &out.width, &x, &out.height);
    }
    // Waiting for a moment of play may take a level's length; a plain screenshot takes a second.
    if (!out.screenshot.empty() && out.frames < 0) out.frames = out.shotMoment.empty() ? 60 : 60 * 120;
    if (!out.bot.empty() && !out.replay.empty()) {
        std::fprintf(stderr, "--bot and --replay exclude each other: a replay brings its own pointer\n");
        return 2;
    }
    if (!out.replay.empty() && !out.screenshot.empty()) {
        std::fprintf(stderr, "--replay runs headless; it does not take --screenshot\n");
        return 2;
    }
    if (!out.shotMoment.empty() && out.screenshot.empty()) {
        std::fprintf(stderr, "--shot-moment needs --screenshot FILE\n");
        return 2;
    }
    // A bot with a screenshot plays in the window, so the picture shows the bot's game.
    if ((!out.bot.empty() && out.screenshot.empty()) || !out.replay.empty()) out.headless = true;
    return std::nullopt;
}

}  // namespace legion::app
