#pragma once

#include <string>
#include <string_view>

namespace legion {

// Asset paths are relative to the asset folder, with "/" between names, and never leave it.
// Each check returns why the text is refused, or empty when it is fine.
std::string AssetPathProblem(std::string_view path);

// A scene is named by its file name: a plain name, never a path.
std::string SceneNameProblem(std::string_view name);

// "scenes/<name>.scene.json"
std::string SceneFilePath(std::string_view name);

// An asset's own name: its file name up to the first dot ("level_01" for "levels/level_01.asset.json").
std::string AssetNameOf(std::string_view path);

// The folder of an asset path with its trailing "/" ("animation/" for "animation/a.controller.json"),
// empty for a file at the top of the asset folder.
std::string AssetFolderOf(std::string_view path);

}  // namespace legion
