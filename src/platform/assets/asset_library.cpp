/*
 * Finds, reads and keeps the assets under one root folder. A load first looks for an entry with
 * the same path and type; failing that, the text is read with its path checked against the folder,
 * handed to the loader of the type, and the result stored, null for a failure. Loaders call back
 * into the library for what their file refers to, so loads nest, and the chain of paths in
 * progress is what stops a file from loading itself.
 */
#include "platform/assets/asset_library.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/assets/asset_parser.h"
#include "platform/assets/asset_path.h"
#include "platform/assets/data_asset.h"
#include "platform/core/log.h"
#include "platform/reflect/type_registry.h"

namespace legion {

namespace fs = std::filesystem;

namespace {

// Far beyond any hand-written content; a larger file is a mistake, not a level.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

// Compares whole path components, so "/data/assets2/x" does not count as inside "/data/assets" as
// it would with a plain prefix test. Both paths must already be resolved.
bool IsInside(const fs::path& folder, const fs::path& file) {
    auto f = file.begin();
    for (auto d = folder.begin(); d != folder.end(); ++d, ++f) {
        if (d->empty()) continue;  // a trailing separator
        if (f == file.end() || *f != *d) return false;
    }
    return true;
}

}  // namespace

AssetLibrary::AssetLibrary() : AssetLibrary(LEGION_ASSET_DIR) {}

AssetLibrary::AssetLibrary(std::string rootFolder) : root(std::move(rootFolder)) {}

void AssetLibrary::SetRoot(std::string folder) {
    // Entries are keyed by relative path, so those of the old folder would answer for files of the
    // new one if they were kept.
    root = std::move(folder);
    Clear();
}

// Drops the library's share of the assets; those still held elsewhere live on. The two switches
// keep their settings.
void AssetLibrary::Clear() {
    entries.clear();
    projectRead = false;
    project = ProjectSettings();
    projectErrors.clear();
}

const ProjectSettings& AssetLibrary::Project() {
    if (projectRead) return project;
    // Set before reading, so a missing or broken settings file is tried and reported once, not on
    // each call.
    projectRead = true;
    std::string text;
    if (ReadText(ProjectSettings::kFileName, text, projectErrors)) {
        project = ProjectSettings::Parse(text, ProjectSettings::kFileName, projectErrors);
    }
    return project;
}

const AssetErrors& AssetLibrary::ProjectErrors() {
    Project();
    return projectErrors;
}

// Checks the path as text first, then where it really leads, then what is there. The text is to be
// used only when this returns true.
bool AssetLibrary::ReadText(const std::string& path, std::string& text, AssetErrors& errors) const {
    const std::string problem = AssetPathProblem(path);
    if (!problem.empty()) {
        errors.push_back({"", "", problem});
        return false;
    }
    std::error_code ec;
    // The root is resolved as well, since IsInside can only compare two paths in the same resolved
    // form.
    const fs::path folder = fs::weakly_canonical(fs::path(root), ec);
    if (ec || !fs::is_directory(folder, ec)) {
        errors.push_back({path, "", "the asset folder " + Quote(root) + " cannot be read"});
        return false;
    }
    // A link inside the folder may still point out of it; the resolved path decides.
    const fs::path file = fs::weakly_canonical(folder / path, ec);
    if (ec) {
        errors.push_back({path, "", "cannot be resolved: " + ec.message()});
        return false;
    }
    if (!IsInside(folder, file)) {
        errors.push_back({path, "", "resolves to a file outside the asset folder"});
        return false;
    }
    const fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status)) {
        errors.push_back({path, "", "file not found"});
        return false;
    }
    if (!fs::is_regular_file(status)) {
        errors.push_back({path, "", "not a regular file"});
        return false;
    }
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size > kMaxFileBytes) {
        errors.push_back({path, "", ec ? "cannot be read: " + ec.message() : "larger than 16 MiB"});
        return false;
    }
    // One read of the size asked for: a stream iterator copies a byte at a time, a level's worth
    // of scene text took longer than parsing it. A file that shrank since is kept as far as it goes.
    std::ifstream in(file, std::ios::binary);
    text.resize(static_cast<size_t>(size));
    in.read(text.data(), static_cast<std::streamsize>(size));
    text.resize(static_cast<size_t>(in.gcount()));
    // A read cut short by the end of the file sets eof and fail but not bad, so a file that shrank
    // passes this test.
    if (!in.is_open() || in.bad()) {
        errors.push_back({path, "", "cannot be read"});
        return false;
    }
    return true;
}

bool AssetLibrary::IsLoading(const std::string& path) const {
    return std::find(loading.begin(), loading.end(), path) != loading.end();
}

const AssetLibrary::Entry* AssetLibrary::Find(const std::string& path, std::type_index type) const {
    for (const Entry& e : entries) {
        if (e.type == type && e.path == path) return &e;
    }
    return nullptr;
}

std::shared_ptr<const void> AssetLibrary::LoadOfType(std::type_index type, const std::string& path, AssetErrors& errors) {
    // A remembered failure comes back as null with nothing added to errors, so a caller that must
    // fail along with it has to report something itself.
    if (const Entry* known = Find(path, type)) return known->asset;
    const std::string problem = AssetPathProblem(path);
    if (!problem.empty()) {
        errors.push_back({"", "", problem});
        return nullptr;
    }
    // A loader that comes back to a file it is still reading gets nothing; the template loader
    // reports such a loop where it starts.
    if (IsLoading(path)) return nullptr;

    // The list may already hold problems of other files; only growth from here on counts against
    // this load, including what nested loads add.
    const size_t before = errors.size();
    std::shared_ptr<const void> asset;
    const AssetTypeInfo* kind = TypeRegistry::Shared().FindAssetType(type);
    std::string text;
    if (!kind) {
        errors.push_back({path, "", "no loader is registered for the asset type asked for"});
    } else if (ReadText(path, text, errors)) {
        loading.push_back(path);
        if (kind->dataAsset) {
            asset = ParseDataAssetText(*this, path, text, TypeRegistry::Shared().Find(type), errors);
        } else {
            AssetLoadContext context(*this, path, text, errors);
            asset = kind->load(context);
        }
        loading.pop_back();
    }
    if (errors.size() != before) asset = nullptr;  // nothing half loaded is ever handed out
    if (!asset && errors.size() == before) errors.push_back({path, "", "the loader gave nothing"});
    // Stored after the loader has run, and nested loads store theirs meanwhile. The vector may
    // move, so a pointer from Find must not be kept across a load.
    entries.push_back({path, type, asset});
    return asset;
}

std::shared_ptr<const DataAsset> AssetLibrary::LoadDataAsset(const std::string& path, AssetErrors& errors) {
    // Entries under the DataAsset type itself stand for files whose real type could not be told;
    // the others are kept by LoadOfType under their own type.
    if (Find(path, typeid(DataAsset))) return nullptr;  // found wanting before
    std::string text;
    const size_t before = errors.size();
    const TypeInfo* type = ReadText(path, text, errors) ? PeekDataAssetType(path, text, errors) : nullptr;
    if (!type) {
        if (errors.size() == before) errors.push_back({path, "", "not a data asset"});
        entries.push_back({path, typeid(DataAsset), nullptr});
        return nullptr;
    }
    const std::shared_ptr<const void> asset = LoadOfType(type->type, path, errors);
    if (!asset) return nullptr;
    // Shares ownership with the loaded asset but points at its DataAsset part, which may lie at
    // another address than the object itself.
    return std::shared_ptr<const DataAsset>(asset, type->asDataAsset(asset.get()));
}

std::shared_ptr<const void> AssetLibrary::LoadLogged(std::type_index type, const std::string& path) {
    AssetErrors errors;
    std::shared_ptr<const void> asset = LoadOfType(type, path, errors);
    for (const AssetError& e : errors) Log::Error(e.ToString());
    return asset;
}

std::string AssetLibrary::PathOf(const void* asset) const {
    if (!asset) return {};
    for (const Entry& e : entries) {
        if (e.asset.get() == asset) return e.path;
    }
    return {};
}

}  // namespace legion
