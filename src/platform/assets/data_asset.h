#pragma once

#include <string>

namespace legion {

// Base of the plain data records that designers keep as files (a level's record, for one). A
// subclass registers its fields with LEGION_REGISTER_DATA_ASSET and is loaded as
// std::shared_ptr<const T>; one file gives one shared instance.
class DataAsset {
public:
    DataAsset() = default;
    virtual ~DataAsset() = default;

    // The file's path under the asset folder, e.g. "levels/level_01.asset.json".
    const std::string& AssetPath() const { return assetPath; }
    // The file's name up to its first dot, e.g. "level_01": the asset's own name.
    const std::string& AssetName() const { return assetName; }

    void SetAssetPath(const std::string& path);

private:
    std::string assetPath;
    std::string assetName;
};

}  // namespace legion
