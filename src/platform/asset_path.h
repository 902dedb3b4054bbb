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

}  // namespace legion
