/*
 * Bakes a TrueType file into one bitmap of 224 glyphs, then lays out text as textured quads cut
 * from it. Load fills the bitmap, the glyph table and the vertical metrics; Layout and Width scale
 * these by pixelHeight over bakeSize and give nothing while the glyph table is empty. Both pass
 * their text through CodePoints first.
 */
#include "app/device/font_atlas.h"

#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace legion::app {

std::string FontAtlas::Load(const std::filesystem::path& ttf, float bakeHeight) {
    std::ifstream in(ttf, std::ios::binary);
    if (!in) return ttf.string() + ": cannot open the font file";
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // The offset is negative when the data holds no font at index 0, so it is tested before
    // stbtt_InitFont reads there.
    if (data.empty() || stbtt_GetFontOffsetForIndex(data.data(), 0) < 0 ||
        !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        return ttf.string() + ": not a TrueType font";
    }
    width = 1024;
    height = 1024;
    bakeSize = bakeHeight;
    bitmap.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    std::vector<stbtt_bakedchar> baked(kCount);
    // A positive result is the first unused row; zero or less means that some glyphs did not fit.
    if (stbtt_BakeFontBitmap(data.data(), 0, bakeHeight, bitmap.data(), width, height, kFirst, kCount, baked.data()) <= 0) {
        bitmap.clear();
        return ttf.string() + ": glyphs do not fit the atlas at this size";
    }
    glyphs.clear();
    for (const stbtt_bakedchar& b : baked) {
        glyphs.push_back({static_cast<float>(b.x0), static_cast<float>(b.y0), static_cast<float>(b.x1),
                          static_cast<float>(b.y1), b.xoff, b.yoff, b.xadvance});
    }
    int a = 0, d = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &a, &d, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, bakeHeight);
    ascent = static_cast<float>(a) * scale;
    descent = static_cast<float>(d) * scale;
    return {};
}

std::vector<int> FontAtlas::CodePoints(const std::string& utf8) {
    std::vector<int> out;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        int cp = '?';
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            // The bytes C3 A9 give (3 << 6) | 0x29 = 233. Longer sequences keep the '?' and are
            // skipped whole, one mark each.
            cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
        }
        // Layout and Width index glyphs with cp - kFirst unchecked, so it has to stay within 0 to
        // 223.
        if (cp < kFirst || cp >= kFirst + kCount) cp = '?';
        out.push_back(cp);
        i += len;
    }
    return out;
}

std::vector<FontAtlas::Quad> FontAtlas::Layout(const std::string& utf8, float pixelHeight) const {
    std::vector<Quad> quads;
    if (glyphs.empty()) return quads;
    const float s = pixelHeight / bakeSize;
    float x = 0.0f;
    for (int cp : CodePoints(utf8)) {
        const Glyph& g = glyphs[static_cast<size_t>(cp - kFirst)];
        const float w = (g.x1 - g.x0) * s;
        // A glyph 40 high with yoff -40 at s = 0.5 has h = 20 and its bottom at 20 - 20 = 0, on
        // the baseline.
        const float h = (g.y1 - g.y0) * s;
        // Baked offsets are y down from the baseline; the overlay is y up.
        const glm::vec2 min{x + g.xoff * s, -(g.yoff * s) - h};
        // Bitmap rows run downwards, so the quad's lower edge takes y1 as its v.
        quads.push_back({min,
                         min + glm::vec2(w, h),
                         {g.x0 / static_cast<float>(width), g.y1 / static_cast<float>(height)},
                         {g.x1 / static_cast<float>(width), g.y0 / static_cast<float>(height)}});
        x += g.advance * s;
    }
    return quads;
}

float FontAtlas::Width(const std::string& utf8, float pixelHeight) const {
    if (glyphs.empty()) return 0.0f;
    float x = 0.0f;
    for (int cp : CodePoints(utf8)) x += glyphs[static_cast<size_t>(cp - kFirst)].advance;
    return x * pixelHeight / bakeSize;
}

}  // namespace legion::app
