#include "app/content_textures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/vec4.hpp>

#include "platform/assets/texture.h"

namespace legion::app {

namespace {

// Only arithmetic and square roots, so the pictures come out the same on every machine.
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * Clamp01(t); }

std::shared_ptr<Texture> Blank(const std::string& path, int side) {
    return std::make_shared<Texture>(path, side, side, std::vector<uint8_t>(static_cast<size_t>(side * side) * 4, 0));
}

// Pixel centres in [-1, 1], y up.
float Centred(int i, int side) { return (static_cast<float>(i) + 0.5f) / static_cast<float>(side) * 2.0f - 1.0f; }

// A round gold badge with a dark ring, clear outside; its rim is smoothed over a pixel.
std::shared_ptr<Texture> Emblem(const std::string& path) {
    constexpr int kSide = 128;
    const glm::vec4 gold{0.95f, 0.76f, 0.25f, 1.0f};
    const glm::vec4 ring{0.35f, 0.12f, 0.08f, 1.0f};
    const float pixel = 2.0f / static_cast<float>(kSide);
    auto texture = Blank(path, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float dx = Centred(x, kSide);
            const float dy = Centred(y, kSide);
            const float r = std::sqrt(dx * dx + dy * dy);
            const float inRing = Clamp01((r - 0.70f) / pixel) * Clamp01((0.80f - r) / pixel);
            glm::vec4 c = Mix(gold, ring, inRing);
            c.a = Clamp01((0.95f - r) / pixel);
            texture->SetPixel(x, y, c);
        }
    }
    return texture;
}

}  // namespace

std::vector<ContentTexture> MakeContentTextures() {
    std::vector<ContentTexture> out;
    auto add = [&out](const std::string& path, std::shared_ptr<Texture> texture) { out.push_back({path, std::move(texture)}); };
    add("textures/blob_shadow.png", Texture::SoftDisc("textures/blob_shadow.png", 64, {0.0f, 0.0f, 0.0f, 1.0f}));
    add("textures/spark.png", Texture::SoftDisc("textures/spark.png", 32, {1.0f, 1.0f, 1.0f, 1.0f}));
    add("textures/emblem.png", Emblem("textures/emblem.png"));
    return out;
}

}  // namespace legion::app
