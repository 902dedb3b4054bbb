/*
 * Finds the asset folder and the label font by probing the file system. The probes take an
 * error_code, so a path that cannot be examined counts as absent instead of throwing.
 */
#include "app/asset_location.h"

#include "platform/assets/project_settings.h"

namespace legion::app {

namespace fs = std::filesystem;

namespace {
constexpr const char* kFontName = "DejaVuSans-Bold.ttf";
}

std::vector<fs::path> AssetFolderCandidates(const fs::path& executable) {
    std::vector<fs::path> candidates;
    // An empty path is skipped, since its parent would be empty too and the candidate would no
    // longer be tied to the program's folder.
    if (!executable.empty()) candidates.push_back((executable.parent_path() / LEGION_ASSETS_FROM_BIN).lexically_normal());
    candidates.emplace_back(LEGION_ASSET_DIR);
    return candidates;
}

std::optional<fs::path> FindAssetFolder(const fs::path& executable) {
    for (const fs::path& folder : AssetFolderCandidates(executable)) {
        std::error_code ec;
        if (fs::is_regular_file(folder / ProjectSettings::kFileName, ec)) return folder;
    }
    return std::nullopt;
}

fs::path RunningExecutable() {
    std::error_code ec;
    fs::path file = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : file;
}

fs::path FontFile(const fs::path& assetDir) {
    fs::path shipped = assetDir / "fonts" / kFontName;
    std::error_code ec;
    if (!assetDir.empty() && fs::is_regular_file(shipped, ec)) return shipped;
    // The fallback path is returned without checking that the file exists.
    return fs::path(LEGION_FONT_DIR) / kFontName;
}

}  // namespace legion::app
