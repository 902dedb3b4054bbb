/*
 * Stores an asset's path and derives its name in one step.
 */
#include "platform/assets/data_asset.h"

#include "platform/assets/asset_path.h"

namespace legion {

void DataAsset::SetAssetPath(const std::string& path) {
    assetPath = path;
    assetName = AssetNameOf(path);
}

}  // namespace legion
