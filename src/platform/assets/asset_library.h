#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/assets/asset_error.h"
#include "platform/assets/asset_load_context.h"
#include "platform/assets/project_settings.h"

namespace legion {

class DataAsset;

// The files under the asset folder: reads them without ever leaving the folder, loads each asset
// once with the loader of its type and keeps it for everyone who refers to it by path. A file that
// failed to load is remembered as failed, so its problems are reported once.
class AssetLibrary {
public:
    AssetLibrary();  // the folder given by LEGION_ASSET_DIR at build time
    explicit AssetLibrary(std::string rootFolder);
    AssetLibrary(const AssetLibrary&) = delete;
    AssetLibrary& operator=(const AssetLibrary&) = delete;

    const std::string& Root() const { return root; }
    void SetRoot(std::string folder);  // forgets everything loaded from the old one

    // Read on first use. Problems leave the defaults in place and are kept in ProjectErrors().
    const ProjectSettings& Project();
    const AssetErrors& ProjectErrors();

    // The asset at path (relative to the folder), or null with the problems logged.
    template <class T>
    std::shared_ptr<const T> Load(const std::string& path) {
        return std::static_pointer_cast<const T>(LoadLogged(typeid(T), path));
    }
    // The same, with the problems added to errors instead.
    template <class T>
    std::shared_ptr<const T> Load(const std::string& path, AssetErrors& errors) {
        return std::static_pointer_cast<const T>(LoadOfType(typeid(T), path, errors));
    }
    std::shared_ptr<const void> LoadOfType(std::type_index type, const std::string& path, AssetErrors& errors);
    // A data asset of whatever registered type its file names.
    std::shared_ptr<const DataAsset> LoadDataAsset(const std::string& path, AssetErrors& errors);

    // The whole text of a file under the folder. Paths that would leave it, missing files and
    // files too large to be content are refused with an error naming the file.
    bool ReadText(const std::string& path, std::string& text, AssetErrors& errors) const;

    // Loads in progress, outermost first: what a template that refers back to one of them would loop through.
    const std::vector<std::string>& LoadingChain() const { return loading; }
    bool IsLoading(const std::string& path) const;

    // The path an asset was loaded from, or empty for assets made in code.
    std::string PathOf(const void* asset) const;

    void Clear();

    // Pictures keep their file's bytes until their pixels are first read (Texture::PackedPng),
    // for runs where nothing draws; off, they are decoded as they load.
    void SetPixelsOnDemand(bool onDemand) { pixelsOnDemand = onDemand; }
    bool PixelsOnDemand() const { return pixelsOnDemand; }

    // On (the asset check), values past a field's limits are problems of the file; off (play),
    // they are logged as warnings and the code's own limits hold.
    void SetLimitsAreProblems(bool problems) { limitsAreProblems = problems; }
    bool LimitsAreProblems() const { return limitsAreProblems; }

private:
    struct Entry {
        std::string path;
        std::type_index type;
        std::shared_ptr<const void> asset;  // null: the load failed
    };

    std::shared_ptr<const void> LoadLogged(std::type_index type, const std::string& path);
    const Entry* Find(const std::string& path, std::type_index type) const;

    std::string root;
    bool projectRead = false;
    ProjectSettings project;
    AssetErrors projectErrors;
    std::vector<Entry> entries;
    std::vector<std::string> loading;
    bool pixelsOnDemand = false;
    bool limitsAreProblems = false;
};

}  // namespace legion
