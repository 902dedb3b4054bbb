#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace legion {

// An RGBA8 pixel buffer, rows from the top. Sprites and materials share it; the renderer
// uploads it once per id and version.
class Texture {
public:
    // Pixels must hold width * height * 4 bytes; anything else gives a 1 x 1 white texture.
    Texture(std::string textureName, int width, int height, std::vector<uint8_t> rgba);

    // Larger pictures are refused: a phone has no use for them, and a broken header could ask for gigabytes.
    static constexpr int kMaxSide = 4096;

    // Null, with a message naming the file and the reason, when the file cannot be read.
    static std::shared_ptr<Texture> LoadPng(const std::string& path);
    // A PNG file's bytes; null, with the reason in problem, when they are not a PNG of at most
    // kMaxSide pixels a side. Textures under the asset folder load this way as "*.png".
    static std::shared_ptr<Texture> DecodePng(const std::string& name, std::string_view bytes, std::string& problem);
    // The same checks of the header, with the pixels decoded only when first read: where nothing
    // draws (headless), a level's pictures are never decoded. A file whose pixels then turn out
    // broken is logged by name and reads as white of the header's size.
    static std::shared_ptr<Texture> PackedPng(const std::string& name, std::string_view bytes, std::string& problem);
    // A filled square, and a round blob fading to clear at its rim (blob shadows, sparks).
    static std::shared_ptr<Texture> Solid(const std::string& name, int size, const glm::vec4& color);
    static std::shared_ptr<Texture> SoftDisc(const std::string& name, int size, const glm::vec4& color);

    uint64_t Id() const { return id; }
    uint64_t Version() const { return version; }
    const std::string& Name() const { return name; }
    int Width() const { return width; }
    int Height() const { return height; }
    const std::vector<uint8_t>& Pixels() const {
        if (!packed.empty()) Unpack();
        return pixels;
    }
    bool IsPacked() const { return !packed.empty(); }  // pixels not decoded yet

    glm::vec4 PixelAt(int x, int y) const;  // 0 to 1 per channel; clamped to the edges
    void SetPixel(int x, int y, const glm::vec4& color);

private:
    Texture(std::string textureName, int width, int height, std::string_view png);
    void Unpack() const;

    uint64_t id;
    uint64_t version = 0;
    std::string name;
    int width;
    int height;
    mutable std::vector<uint8_t> pixels;
    mutable std::string packed;  // the PNG file's bytes while its pixels wait to be decoded
};

}  // namespace legion
