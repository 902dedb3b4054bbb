#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace legion {

// A small file read whole. `present` is false when there is no such file, which is not a problem.
struct WholeFile {
    bool present = false;
    std::string text;
    std::string problem;  // set when the file is there but could not be read
};

// Reads a regular file of at most maxBytes; anything else (a FIFO, a device, a folder) is refused
// as "not a regular file" without waiting on it.
WholeFile ReadWholeFile(const std::filesystem::path& file, std::size_t maxBytes);

// A file opened to append to: fd is -1 and problem says why when it could not be.
struct OpenedForAppend {
    int fd = -1;
    std::string problem;  // e.g. "is not a regular file", to follow the file's quoted path
};

// Opens (creating it when needed) a regular file to append to, following no symbolic link and
// never waiting on a FIFO. The caller closes fd.
OpenedForAppend OpenRegularForAppend(const std::filesystem::path& file);

// Makes `text` the content of `file` by writing file.tmp (created exclusively, so a link planted
// in its place is removed, never followed), flushing it to disk and renaming it over
// the file, so a reader only ever sees the old whole or the new whole. Creates the folder if needed.
// Returns what went wrong, or nothing.
std::optional<std::string> ReplaceWholeFile(const std::filesystem::path& file, std::string_view text);

// A path as messages show it.
std::string QuotedPath(const std::filesystem::path& path);

}  // namespace legion
