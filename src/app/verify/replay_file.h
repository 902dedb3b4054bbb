#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/bots/pointer_frame.h"

namespace legion::app {

// A recorded run: what it needs to start alike, then each frame's pointer, then the hash of
// the state it ended in. The text format is in docs/headless.md.
struct ReplayFile {
    static constexpr int formatVersion = 1;

    uint64_t seed = 1;
    std::string bot;    // who played it; for people reading the file
    std::string scene;  // the start scene
    int levels = 0;
    float timeLimit = 240.0f;
    int screenWidth = 540;
    int screenHeight = 960;
    uint64_t startState = 0;  // StateHash::OfDataDir of the data folder before the first frame
    std::vector<PointerFrame> frames;
    uint64_t endState = 0;  // StateHash::Of at the end

    // Writes the file whole. Returns what went wrong, if anything.
    std::optional<std::string> Write(const std::string& path) const;
    // Reads and checks a file; a problem names the file and the line.
    static ReplayFile Read(const std::string& path, std::string& problem);
};

}  // namespace legion::app
