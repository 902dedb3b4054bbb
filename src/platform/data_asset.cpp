/*
 * Derives an asset's name from its path.
 */
#include "platform/data_asset.h"

namespace legion {

void DataAsset::SetAssetPath(const std::string& path) {
    assetPath = path;
    const size_t slash = path.rfind('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    // Cuts at the first dot: a/b.c.json gives b.
    assetName = file.substr(0, file.find('.'));
}

}  // namespace legion
