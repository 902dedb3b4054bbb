/*
 * Checks asset paths and scene names purely as text, and builds or splits such paths, without
 * touching the disk. Both checks return an empty string for acceptable input, otherwise a message
 * about the first rule broken. The other functions check nothing, so a name has to pass
 * SceneNameProblem before SceneFilePath uses it.
 */
#include "platform/assets/asset_path.h"

#include "platform/assets/asset_error.h"

namespace legion {

namespace {

bool HasControlCharacter(std::string_view text) {
    for (const char c : text) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
        // names would be refused.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    }
    return false;
}

}  // namespace

std::string AssetPathProblem(std::string_view path) {
    const std::string what = "asset path " + Quote(path);
    // Must precede the front() call below, which is undefined on an empty view.
    if (path.empty()) return what + " is empty; expected a path under the asset folder";
    if (path.find('\0') != std::string_view::npos) return what + " contains NUL; expected a plain path";
    if (HasControlCharacter(path)) return what + " contains a control character; expected a plain path";
    if (path.front() == '/') return what + " is absolute; expected a path relative to the asset folder";
    if (path.find('\\') != std::string_view::npos) return what + " contains \"\\\"; expected \"/\" between names";
    size_t start = 0;
    // With <=, "a/" gets a last pass at start 2, where the empty part is reported.
    while (start <= path.size()) {
        const size_t end = path.find('/', start);
        const std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part.empty()) return what + " has an empty name; expected names separated by single \"/\"";
        if (part == "..") return what + " goes up with \"..\"; expected a path inside the asset folder";
        if (part == ".") return what + " contains \".\"; expected a path without \".\" or \"..\" parts";
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return {};
}

std::string SceneNameProblem(std::string_view name) {
    const std::string what = "scene name " + Quote(name);
    if (name.empty()) return what + " is empty; expected the name of a file in scenes/";
    // Stricter than the path check: ".." is refused even inside a name, as in "a..b".
    if (name.find('\0') != std::string_view::npos || HasControlCharacter(name) || name.find('/') != std::string_view::npos ||
        name.find('\\') != std::string_view::npos || name.find("..") != std::string_view::npos || name == ".") {
        return what + " is not a plain name; expected a name without \"/\", \"\\\", \"..\" or NUL";
    }
    return {};
}

std::string SceneFilePath(std::string_view name) { return "scenes/" + std::string(name) + ".scene.json"; }

std::string AssetNameOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Cuts at the first dot, so "scenes/intro.scene.json" gives "intro".
    return std::string(file.substr(0, file.find('.')));
}

std::string AssetFolderOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    // Keeps the trailing slash, so a file name can be appended directly, even to the empty result.
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

}  // namespace legion
