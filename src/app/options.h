#pragma once

#include <cstdint>
#include <optional>
#include <string>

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
    bool checkAssets = false;
    std::string scene;  // empty: the main scene, or the showcase while there is none
    bool writeTextures = false;
    std::string snapScene;  // with --snap: the scene whose Snap objects are dropped onto the ground
    std::string assetDir;  // ParseOptions fills in the folder given at build time
};

// Parses argv. Returns an exit code when the program should stop at once (help, version,
// a bad argument), or nothing when it should go on with the options.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace legion::app
