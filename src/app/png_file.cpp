/*
 * Saves a picture of four bytes per pixel, stored bottom row first, as a PNG; the result is empty
 * on success and otherwise the text of the problem.
 */
#include "app/png_file.h"

#include <cerrno>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace legion::app {

std::string WritePngBottomUp(const std::filesystem::path& file, int width, int height,
                             const std::vector<uint8_t>& rgba) {
    const size_t row = static_cast<size_t>(width) * 4;
    if (width <= 0 || height <= 0 || rgba.size() < row * static_cast<size_t>(height)) {
        return "no picture to write (" + std::to_string(width) + "x" + std::to_string(height) + ")";
    }
    // A negative stride walks the rows from the last one, turning the picture right way up.
    const uint8_t* last = rgba.data() + row * static_cast<size_t>(height - 1);
    // Cleared first, so that an error left by an earlier call is not reported as this one's.
    errno = 0;
    // For 2x3 pixels row is 8, last points at byte 16 and the stride is -8.
    if (!stbi_write_png(file.string().c_str(), width, height, 4, last, -static_cast<int>(row))) {
        return "cannot write " + file.string() + (errno ? std::string(": ") + std::strerror(errno) : "");
    }
    return {};
}

}  // namespace legion::app
