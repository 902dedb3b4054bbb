/*
 * Makes RGBA8 pixel buffers from PNG files, from PNG bytes or by drawing simple shapes, and reads
 * and writes single pixels. A texture holds either decoded pixels or, when made by PackedPng, the
 * file's bytes; the first access to the pixels turns the second state into the first through
 * Unpack, and it never goes back. The header is checked before any decoding of bytes in memory.
 * Each texture takes a fresh id, and each pixel written raises its version.
 */
#include "platform/assets/texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "platform/assets/asset_library.h"
#include "platform/assets/asset_load_context.h"
#include "platform/core/log.h"
#include "platform/reflect/registration.h"

namespace legion {

namespace {

// Atomic, so that textures made on different threads still get different ids. Counting starts at
// 1, so no texture has id 0.
std::atomic<uint64_t> nextTextureId{1};

// Rounds to the nearest step instead of cutting off: 0.5 gives 127.5 and so 128. Clamping first
// keeps the result within a byte.
uint8_t ToByte(float value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

std::shared_ptr<Texture> LoadTextureAsset(AssetLoadContext& context) {
    std::string problem;
    std::shared_ptr<Texture> texture = context.Library().PixelsOnDemand()
                                           ? Texture::PackedPng(context.Path(), context.Text(), problem)
                                           : Texture::DecodePng(context.Path(), context.Text(), problem);
    if (!texture) context.Error("", problem);
    return texture;
}

}  // namespace

LEGION_REGISTER_ASSET_TYPE(Texture, "texture", ".png", LoadTextureAsset);

Texture::Texture(std::string textureName, int w, int h, std::vector<uint8_t> rgba)
    : id(nextTextureId.fetch_add(1)), name(std::move(textureName)), width(w), height(h), pixels(std::move(rgba)) {
    // Multiplied as size_t, because a large width times height could overflow an int. The sign
    // tests come first, as a negative side would turn into a huge size_t.
    const bool fits = w > 0 && h > 0 && pixels.size() == static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    if (!fits) {
        Log::Error("texture '" + name + "': " + std::to_string(pixels.size()) + " bytes do not make " + std::to_string(w) +
                   " x " + std::to_string(h) + " RGBA pixels; using white");
        width = height = 1;
        pixels.assign(4, 255);
    }
}

std::shared_ptr<Texture> Texture::LoadPng(const std::string& path) {
    int w = 0;
    int h = 0;
    int channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        Log::Error("texture '" + path + "' could not be read: " + stbi_failure_reason());
        return nullptr;
    }
    // The buffer belongs to stb, so it is copied before being freed. Its size uses 4 channels, as
    // asked of stbi_load, whatever the file itself has; channels receives the file's own count.
    std::vector<uint8_t> rgba(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return std::make_shared<Texture>(path, w, h, std::move(rgba));
}

namespace {

// stb takes lengths as int, so a longer buffer is capped rather than wrapping to a negative
// length.
int ByteCount(std::string_view bytes) {
    return static_cast<int>(std::min<size_t>(bytes.size(), static_cast<size_t>(INT32_MAX)));
}

// The picture's size from its header alone, so that nothing is decoded before it is found fit.
bool ReadHeader(std::string_view bytes, int& w, int& h, std::string& problem) {
    int channels = 0;
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), ByteCount(bytes), &w, &h, &channels)) {
        problem = std::string("not a PNG picture: ") + stbi_failure_reason();
        return false;
    }
    if (w > Texture::kMaxSide || h > Texture::kMaxSide) {
        problem = std::to_string(w) + " x " + std::to_string(h) + " pixels; expected at most " +
                  std::to_string(Texture::kMaxSide) + " a side";
        return false;
    }
    return true;
}

// RGBA rows from the top, or empty with the reason in problem.
std::vector<uint8_t> DecodePixels(std::string_view bytes, std::string& problem) {
    int w = 0;
    int h = 0;
    int channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), ByteCount(bytes), &w, &h, &channels, 4);
    if (!pixels) {
        problem = std::string("not a PNG picture: ") + stbi_failure_reason();
        return {};
    }
    std::vector<uint8_t> rgba(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return rgba;
}

}  // namespace

std::shared_ptr<Texture> Texture::DecodePng(const std::string& name, std::string_view bytes, std::string& problem) {
    int w = 0;
    int h = 0;
    if (!ReadHeader(bytes, w, h, problem)) return nullptr;
    std::vector<uint8_t> rgba = DecodePixels(bytes, problem);
    if (rgba.empty()) return nullptr;
    // The size comes from the header and the pixels from the decoder; should they disagree, the
    // constructor logs it and falls back to white.
    return std::make_shared<Texture>(name, w, h, std::move(rgba));
}

std::shared_ptr<Texture> Texture::PackedPng(const std::string& name, std::string_view bytes, std::string& problem) {
    int w = 0;
    int h = 0;
    if (!ReadHeader(bytes, w, h, problem)) return nullptr;
    // make_shared cannot reach the private constructor, hence the plain new. The header was just
    // read from these bytes, so packed is not empty and the texture counts as packed.
    return std::shared_ptr<Texture>(new Texture(name, w, h, bytes));
}

Texture::Texture(std::string textureName, int w, int h, std::string_view png)
    : id(nextTextureId.fetch_add(1)), name(std::move(textureName)), width(w), height(h), packed(png) {}

// Const because reading pixels may trigger it; only the mutable members change, and the version
// stays, as the picture is still the same one. Emptying packed marks the decoding as done, so a
// broken file is tried and logged once.
void Texture::Unpack() const {
    std::string problem;
    pixels = DecodePixels(packed, problem);
    packed.clear();
    packed.shrink_to_fit();
    if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Error("texture '" + name + "': " + (problem.empty() ? "the pixels do not match the header" : problem) +
                   "; using white");
        // Filled at the header's size, not 1 x 1, because width and height have already been given
        // out and PixelAt indexes by them.
        pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
    }
}

std::shared_ptr<Texture> Texture::Solid(const std::string& name, int size, const glm::vec4& color) {
    const int side = std::max(1, size);
    auto texture = std::make_shared<Texture>(name, side, side, std::vector<uint8_t>(static_cast<size_t>(side * side) * 4));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) texture->SetPixel(x, y, color);
    }
    return texture;
}

std::shared_ptr<Texture> Texture::SoftDisc(const std::string& name, int size, const glm::vec4& color) {
    const int side = std::max(1, size);
    auto texture = std::make_shared<Texture>(name, side, side, std::vector<uint8_t>(static_cast<size_t>(side * side) * 4));
    const float half = static_cast<float>(side) * 0.5f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Measured from the pixel's centre, in units of the radius, which keeps the disc
            // symmetric. With side 4, half is 2 and x = 1 gives (1.5 - 2) / 2 = -0.25.
            const float dx = (static_cast<float>(x) + 0.5f - half) / half;
            const float dy = (static_cast<float>(y) + 0.5f - half) / half;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float fade = std::clamp(1.0f - r, 0.0f, 1.0f);
            // The smoothstep curve flattens the fade at both the centre and the rim. For side 4,
            // the pixel (1, 1) has r = 0.35 and fade = 0.65, so about 0.71 of the alpha; the
            // corner (0, 0) has r = 1.06 and is clear. The colour itself does not fade.
            texture->SetPixel(x, y, {color.r, color.g, color.b, color.a * fade * fade * (3.0f - 2.0f * fade)});
        }
    }
    return texture;
}

glm::vec4 Texture::PixelAt(int x, int y) const {
    // Fetched through Pixels() so that a packed texture is decoded before it is indexed.
    const std::vector<uint8_t>& p = Pixels();
    const size_t i = (static_cast<size_t>(std::clamp(y, 0, height - 1)) * static_cast<size_t>(width) +
                      static_cast<size_t>(std::clamp(x, 0, width - 1))) *
                     4;
    return glm::vec4(p[i], p[i + 1], p[i + 2], p[i + 3]) / 255.0f;
}

void Texture::SetPixel(int x, int y, const glm::vec4& color) {
    // Unlike PixelAt, a place outside the picture is ignored, not clamped, and leaves the version
    // alone.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    // Must come before the write: a packed texture has no pixels to index yet, and decoding later
    // would replace what was written.
    if (!packed.empty()) Unpack();
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    pixels[i] = ToByte(color.r);
    pixels[i + 1] = ToByte(color.g);
    pixels[i + 2] = ToByte(color.b);
    pixels[i + 3] = ToByte(color.a);
    ++version;
}

}  // namespace legion
