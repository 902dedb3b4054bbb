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
    std::string dataDir;       // empty: the user's data folder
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
    std::string assetDir;  // ParseOptions fills in the folder given at build time

    // Headless play by a bot or a replay (docs/headless.md).
    std::string bot;         // smart, hold, idle or random; empty: no bot
    int levels = 0;          // levels to play; 0: the catalogue once
    float timeLimit = 240;   // game seconds a level may last before it ends as "timeout"
    static constexpr double maxTimeLimit = OptionChecks::maxTimeLimit;
    std::string record;      // file to write each frame's pointer into
    std::string replay;      // file of a recorded run to play back
    std::string report = "text";  // text or json
    bool checkInvariants = false;
};

// Parses argv. Returns an exit code when the program should stop at once (help, version,
// a bad argument), or nothing when it should go on with the options.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace legion::app
