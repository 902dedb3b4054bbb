#pragma once

#include <cstddef>
#include <string>

#include "platform/assets/asset_error.h"

namespace legion {

struct AssetCheckReport {
    size_t filesChecked = 0;
    AssetErrors errors;
};

// Loads and checks everything under an asset folder: the project settings, every scene
// (*.scene.json), template (*.prefab.json) and data asset (*.asset.json), every file of another
// registered asset kind, and the type registrations themselves. Nothing is built; no engine is needed.
AssetCheckReport CheckAssetFolder(const std::string& folder);

}  // namespace legion
