/*
 * Writes RGBA pixels to PNG files through stb_image_write. Both public functions check the buffer
 * with Fits and share Write, differing only in the first row and the sign of the stride.
 */
#include "app/device/png_file.h"

#include <cerrno>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace legion::app {

namespace {

std::string Write(const std::filesystem::path& file, int width, int height, const uint8_t* first, int stride) {
    // Cleared first so that a stale error from an earlier call is not reported as this one's
    // reason.
    errno = 0;
    if (!stbi_write_png(file.string().c_str(), width, height, 4, first, stride)) {
        return "cannot write " + file.string() + (errno ? std::string(": ") + std::strerror(errno) : "");
    }
    return {};
}

// Signs are tested before the casts, since a negative size would turn huge; 2x3 needs 2 * 4 * 3 =
// 24 bytes.
bool Fits(int width, int height, const std::vector<uint8_t>& rgba) {
    return width > 0 && height > 0 && rgba.size() >= static_cast<size_t>(width) * 4 * static_cast<size_t>(height);
}

std::string NoPicture(int width, int height) {
    return "no picture to write (" + std::to_string(width) + "x" + std::to_string(height) + ")";
}

}  // namespace

std::string WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba) {
    if (!Fits(width, height, rgba)) return NoPicture(width, height);
    return Write(file, width, height, rgba.data(), width * 4);
}

std::string WritePngBottomUp(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba) {
    if (!Fits(width, height, rgba)) return NoPicture(width, height);
    // A negative stride walks the rows from the last one, turning the picture right way up.
    const size_t row = static_cast<size_t>(width) * 4;
    // For 2x3, row is 8 and last is offset 16; stride -8 then visits 16, 8 and 0.
    const uint8_t* last = rgba.data() + row * static_cast<size_t>(height - 1);
    return Write(file, width, height, last, -static_cast<int>(row));
}

}  // namespace legion::app
