#pragma once

#include <cstdint>
#include <filesystem>

namespace legion {
class Engine;
}

namespace legion::app {

// One number for the state a run ends in: every soldier's position, life and group, the stored
// settings and the analytics outbox. Two runs that end alike give the same number.
class StateHash {
public:
    StateHash() = delete;

    static uint64_t Of(Engine& engine);
    // The stored part only: the settings file and the outbox in the folder. Outbox lines are
    // hashed without their "time" field, the one real-world stamp in them.
    static uint64_t OfDataDir(const std::filesystem::path& folder);
};

}  // namespace legion::app
