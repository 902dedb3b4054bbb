#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace legion::app {

// One font baked into a single-channel bitmap at a fixed pixel height; text of any size is
// drawn by scaling the baked glyphs. Covers printable Latin-1.
class FontAtlas {
public:
    struct Quad {
        glm::vec2 min, max;      // screen pixels, y up, from the text's origin on its baseline
        glm::vec2 uvMin, uvMax;  // texture coordinates
    };

    // Returns an empty text on success, else what was wrong with the file.
    std::string Load(const std::filesystem::path& ttf, float bakeHeight = 64.0f);

    // Quads for a line of UTF-8 text at the given pixel height (y up, origin on the baseline).
    std::vector<Quad> Layout(const std::string& utf8, float pixelHeight) const;
    float Width(const std::string& utf8, float pixelHeight) const;
    float Ascent(float pixelHeight) const { return ascent * pixelHeight / bakeSize; }
    float Descent(float pixelHeight) const { return descent * pixelHeight / bakeSize; }

    int BitmapWidth() const { return width; }
    int BitmapHeight() const { return height; }
    const std::vector<uint8_t>& Bitmap() const { return bitmap; }
    bool Loaded() const { return !bitmap.empty(); }

    // Latin-1 code points of a UTF-8 text; anything outside becomes '?'.
    static std::vector<int> CodePoints(const std::string& utf8);

private:
    struct Glyph {
        float x0, y0, x1, y1;  // bitmap box
        float xoff, yoff, advance;
    };
    static constexpr int kFirst = 32;
    static constexpr int kCount = 224;  // 32 .. 255

    std::vector<uint8_t> bitmap;
    std::vector<Glyph> glyphs;
    int width = 0;
    int height = 0;
    float bakeSize = 64.0f;
    float ascent = 0.0f;
    float descent = 0.0f;
};

}  // namespace legion::app
