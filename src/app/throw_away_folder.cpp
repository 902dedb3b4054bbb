/*
 * Makes a uniquely named temporary folder on construction and deletes it on destruction; an empty
 * path marks that none was made, and leaves the destructor nothing to do.
 */
#include "app/throw_away_folder.h"

#include <cerrno>
#include <cstring>
#include <cstdlib>

#include "platform/core/log.h"

namespace legion::app {

namespace fs = std::filesystem;

ThrowAwayFolder::ThrowAwayFolder() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "legion-data-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real name.
    if (::mkdtemp(pattern.data()) == nullptr) {
        Log::Error("cannot make a throw-away data folder in " + base.string() + ": " + std::strerror(errno));
        return;
    }
    path = pattern;
}

ThrowAwayFolder::~ThrowAwayFolder() {
    if (path.empty()) return;
    std::error_code ec;
    fs::remove_all(path, ec);
}

}  // namespace legion::app
