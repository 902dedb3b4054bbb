#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace legion::app {

// The folders where the game's assets may be, in the order they are tried when --assets does
// not name one: share/legion/assets beside the program's folder (an installed game), then the
// source tree the program was built from (a developer's build).
std::vector<std::filesystem::path> AssetFolderCandidates(const std::filesystem::path& executable);

// The first candidate that holds a project settings file; nothing when none does.
std::optional<std::filesystem::path> FindAssetFolder(const std::filesystem::path& executable);

// The running program's file; empty where the system does not tell.
std::filesystem::path RunningExecutable();

// The labels' font: the one shipped in the asset folder's fonts/, else the system's copy that a
// developer's build uses from the source tree.
std::filesystem::path FontFile(const std::filesystem::path& assetDir);

}  // namespace legion::app
