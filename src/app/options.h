#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/verify/option_checks.h"

namespace legion::app {

// What the command line asked for.
struct Options {
    bool headless = false;
    bool probeDisplay = false;
    int frames = -1;  // -1: play until the game ends or the window closes
    uint64_t seed = 1;
    std::string dataDir;       // empty: the user's data folder, or a throw-away one for a tool run
    std::string deployConfig;  // empty: deployment settings come from the environment only
    bool fullscreen = false;
    int width = 540;
    int height = 960;
    std::string screenshot;  // with frames: render that many frames, save the last, exit
    std::string shotMoment;  // with screenshot: save at this moment of play instead (start, march, volley, battle)
    bool checkAssets = false;
    std::string scene;  // empty: the main scene
    bool writeTextures = false;
    std::string snapScene;  // with --snap: the scene whose Snap objects are dropped onto the ground
    std::string assetDir;   // empty: looked for beside the program, then in the source tree
    std::string logLevel;   // error, warning, info or debug; empty: warning for play, info for tools
    int workers = -1;       // threads beside the frame's; -1: the machine's cores less one, capped

    // Headless play by a bot or a replay (docs/headless.md).
    std::string bot;        // smart, hold, idle or random; empty: no bot
    int levels = 0;         // levels to play; 0: the catalogue once
    float timeLimit = 240;  // game seconds a level may last before it ends as "timeout"
    static constexpr double maxTimeLimit = OptionChecks::maxTimeLimit;
    std::string record;           // file to write each frame's pointer into
    std::string replay;           // file of a recorded run to play back
    std::string report = "text";  // text or json
    bool checkInvariants = false;
};

// Parses argv. Returns an exit code when the program should stop at once (help and version: 0;
// a usage error: 2, after one line on stderr that names the option and what it wants), or
// nothing when it should go on with the options.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

// Everything but a player's game in a window: headless runs, bots, replays, screenshots and the
// asset commands. Tools log more and keep the player's data folder out of their way.
bool IsToolRun(const Options& options);

}  // namespace legion::app
