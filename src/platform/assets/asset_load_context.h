#pragma once

#include <string>
#include <utility>

#include "platform/assets/asset_error.h"

namespace legion {

class AssetLibrary;

// What an asset type's loader gets: the file's path and text, the library for what the file
// refers to, and the list its problems go to. Any problem reported fails the load.
class AssetLoadContext {
public:
    AssetLoadContext(AssetLibrary& owner, const std::string& filePath, const std::string& fileText, AssetErrors& errorList)
        : library(owner), path(filePath), text(fileText), errors(errorList) {}

    const std::string& Path() const { return path; }
    const std::string& Text() const { return text; }
    AssetLibrary& Library() const { return library; }
    AssetErrors& Errors() const { return errors; }
    void Error(const std::string& place, std::string message) const { errors.push_back({path, place, std::move(message)}); }

private:
    AssetLibrary& library;
    const std::string& path;
    const std::string& text;
    AssetErrors& errors;
};

}  // namespace legion
