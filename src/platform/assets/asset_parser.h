#pragma once

// Reading scene, template and data asset files into their checked form. Each function reports every
// problem it finds to errors and gives null if there was any.

#include <memory>
#include <string>

#include "platform/assets/asset_error.h"

namespace legion {

class AssetLibrary;
class DataAsset;
struct FilePlan;
struct TypeInfo;

std::shared_ptr<const FilePlan> ParseSceneText(AssetLibrary& library, const std::string& path, const std::string& text,
                                               AssetErrors& errors);
std::shared_ptr<const FilePlan> ParseTemplateText(AssetLibrary& library, const std::string& path, const std::string& text,
                                                  AssetErrors& errors);

// The data asset in text; expected, when given, is the type the file must hold. The pointer is to
// the asset as its registered type.
std::shared_ptr<const void> ParseDataAssetText(AssetLibrary& library, const std::string& path, const std::string& text,
                                               const TypeInfo* expected, AssetErrors& errors);
// The registered type a data asset file names, or null with the problem reported.
const TypeInfo* PeekDataAssetType(const std::string& path, const std::string& text, AssetErrors& errors);

}  // namespace legion
