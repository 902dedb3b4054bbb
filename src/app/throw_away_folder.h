#pragma once

#include <filesystem>
#include <string>

namespace legion::app {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes. Tool runs keep their data here, away from the player's.
class ThrowAwayFolder {
public:
    ThrowAwayFolder();
    ~ThrowAwayFolder();
    ThrowAwayFolder(const ThrowAwayFolder&) = delete;
    ThrowAwayFolder& operator=(const ThrowAwayFolder&) = delete;

    // Empty when no folder could be made; the problem is logged.
    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

}  // namespace legion::app
