/*
 * Runs an asset folder through the same loaders the game uses and gathers what they complain about
 * in one report. Type registrations come first, then the project settings, then the files in
 * sorted order, with the end of the name deciding which loader reads a file. One AssetLibrary
 * serves the whole run, so an asset that a scene has already pulled in is not loaded or reported a
 * second time when its own turn comes.
 */
#include "platform/assets/asset_check.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/assets/asset_library.h"
#include "platform/assets/asset_parser.h"
#include "platform/assets/object_template.h"
#include "platform/reflect/type_registry.h"
#include "platform/assets/wav_format.h"
#include "platform/core/whole_file.h"

namespace legion {

namespace fs = std::filesystem;

namespace {

// The size test must come first: with a text shorter than the suffix the subtraction would wrap
// and compare would throw. "a.wav" against ".wav" compares from position 1.
bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Gives paths relative to the folder with "/" between names on every platform, the form the suffix
// tests and the library expect. Sorting keeps the report's order independent of the file system.
std::vector<std::string> FilesUnder(const std::string& folder, AssetErrors& errors) {
    std::vector<std::string> files;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        errors.push_back({"", "", "the asset folder " + Quote(folder) + " cannot be read: " + ec.message()});
        return files;
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (!it->is_regular_file(ec)) continue;
        files.push_back(fs::relative(it->path(), folder, ec).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The same check the mixer makes before it loads a sound.
void CheckSound(const std::string& folder, const std::string& path, AssetErrors& errors) {
    const WholeFile read = ReadWholeFile(fs::path(folder) / path, WavFormat::maxFileBytes);
    if (!read.problem.empty()) {
        errors.push_back({path, "", "the sound " + read.problem});
        return;
    }
    WavFormat format;
    if (const std::optional<std::string> problem = WavFormat::Check(read.text, format)) {
        errors.push_back({path, "", "the sound " + *problem});
    }
}

}  // namespace

AssetCheckReport CheckAssetFolder(const std::string& folder) {
    AssetCheckReport report;
    AssetErrors& errors = report.errors;
    TypeRegistry& registry = TypeRegistry::Shared();
    for (const std::string& problem : registry.Problems()) errors.push_back({"", "", "registration: " + problem});

    AssetLibrary library(folder);
    // Must be set before the first file is read: limits are judged while parsing, and a loaded
    // asset is not parsed again.
    library.SetLimitsAreProblems(true);
    const AssetErrors& settings = library.ProjectErrors();
    errors.insert(errors.end(), settings.begin(), settings.end());

    for (const std::string& path : FilesUnder(folder, errors)) {
        // Only counted here, since ProjectErrors() above has already read it.
        if (path == ProjectSettings::kFileName) {
            ++report.filesChecked;
        } else if (EndsWith(path, ".scene.json")) {
            ++report.filesChecked;
            std::string text;
            if (library.ReadText(path, text, errors)) ParseSceneText(library, path, text, errors);
        } else if (EndsWith(path, ".wav")) {
            ++report.filesChecked;
            CheckSound(folder, path, errors);
        } else if (EndsWith(path, ".asset.json")) {
            ++report.filesChecked;
            library.LoadDataAsset(path, errors);
        } else {
            for (const AssetTypeInfo& kind : registry.AssetTypes()) {
                // Data asset kinds are left to the ".asset.json" branch; among the others the
                // first kind whose suffix fits takes the file.
                if (kind.dataAsset || !EndsWith(path, kind.suffix)) continue;
                ++report.filesChecked;
                library.LoadOfType(kind.type, path, errors);
                break;
            }
        }
    }
    return report;
}

}  // namespace legion
