#pragma once

// The fuzzers of file readers hand each input to the reader as a real file: the readers take a
// path, as the game gives them one. One file per process, rewritten for every input.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace legion::fuzz {

inline const std::string& InputPath() {
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder && *folder ? folder : "/tmp") + "/legion-fuzz-input-" + std::to_string(::getpid());
    }();
    return path;
}

inline const std::string& WriteInput(const uint8_t* data, size_t size) {
    const std::string& path = InputPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    return path;
}

}  // namespace legion::fuzz
