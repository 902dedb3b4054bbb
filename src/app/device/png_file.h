#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace legion::app {

// Writes RGBA pixels to a PNG. Rows arrive bottom-up, as the GPU reads them back.
// Returns an empty text on success, else what went wrong.
std::string WritePngBottomUp(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba);
// The same, with rows from the top, as textures keep them.
std::string WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace legion::app
