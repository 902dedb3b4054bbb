/*
 * Draws signed-distance shapes into a premultiplied float image and converts it to straight 8-bit
 * RGBA. Fill and Shadow walk pixels through Each, turn the distance at a pixel's centre into a
 * coverage, and let Cover blend the paint over what is there, so later calls lie on top of earlier
 * ones. At undoes the premultiplication for one pixel, and StraightRgba8 builds on it before
 * spreading colour into the transparent surroundings.
 */
#include "art/canvas.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace legion::art {

namespace {

// Clamps first, so the cast cannot overflow; 0.5 becomes 127.5 and rounds to 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

// An edge through the pixel's centre covers half of it. Half a pixel further in it is full, half a
// pixel further out empty; a distance of 0.2 gives 0.3.
float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

Rgba Mix(const Rgba& a, const Rgba& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Paint Solid(const Rgba& color) {
    return [color](glm::vec2) { return color; };
}

Paint LinearGradient(glm::vec2 from, const Rgba& fromColor, glm::vec2 to, const Rgba& toColor) {
    const glm::vec2 axis = to - from;
    // Two equal points would divide by zero; with this floor the whole plane takes fromColor.
    const float lengthSquared = std::max(glm::dot(axis, axis), 1e-6f);
    return [=](glm::vec2 p) { return Mix(fromColor, toColor, glm::dot(p - from, axis) / lengthSquared); };
}

Paint RadialGradient(glm::vec2 centre, float radius, const Rgba& inner, const Rgba& outer) {
    return [=](glm::vec2 p) { return Mix(inner, outer, glm::length(p - centre) / std::max(radius, 1e-6f)); };
}

// Relies on width and height being declared before pixels, since the buffer's size uses the
// clamped members.
Canvas::Canvas(int w, int h)
    : width(std::max(w, 1)), height(std::max(h, 1)), pixels(static_cast<size_t>(width) * static_cast<size_t>(height)) {}

// The box is widened to whole pixels with an open upper end: 1.2 to 3.5 visits columns 1, 2 and 3.
// Clamping to the canvas matters because Cover indexes the buffer unchecked.
void Canvas::Each(const PixelBox& box, const std::function<void(int, int, glm::vec2)>& visit) {
    const int x0 = std::clamp(static_cast<int>(std::floor(box.min.x)), 0, width);
    const int y0 = std::clamp(static_cast<int>(std::floor(box.min.y)), 0, height);
    const int x1 = std::clamp(static_cast<int>(std::ceil(box.max.x)), 0, width);
    const int y1 = std::clamp(static_cast<int>(std::ceil(box.max.y)), 0, height);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) visit(x, y, {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
    }
}

void Canvas::Cover(int x, int y, const Rgba& color, float coverage) {
    const float a = std::clamp(color.a, 0.0f, 1.0f) * coverage;
    if (a <= 0) return;
    glm::vec4& dst = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    // The new colour goes over the old one, with both premultiplied. Half-transparent white over
    // opaque black gives 0.5 in each colour and an alpha of 1.
    dst = glm::vec4(color.r * a, color.g * a, color.b * a, a) + dst * (1.0f - a);
}

void Canvas::Fill(const Distance& shape, const Paint& paint) {
    Fill(shape, paint, {{0, 0}, {static_cast<float>(width), static_cast<float>(height)}});
}

void Canvas::Fill(const Distance& shape, const Paint& paint, const PixelBox& box) {
    Each(box, [&](int x, int y, glm::vec2 p) {
        const float coverage = Coverage(shape(p));
        if (coverage > 0) Cover(x, y, paint(p), coverage);
    });
}

void Canvas::Fill(const Distance& shape, const Rgba& color) { Fill(shape, Solid(color)); }

void Canvas::Shadow(const Distance& shape, const Rgba& color, glm::vec2 offset, float softness) {
    const float spread = std::max(softness, 1.0f);
    Each({{0, 0}, {static_cast<float>(width), static_cast<float>(height)}}, [&](int x, int y, glm::vec2 p) {
        // Sampling at p - offset moves the shape by +offset. With a spread of 4 the value falls
        // from 1 at four pixels inside to 0.5 on the edge and 0 at four pixels outside; the next
        // line smooths both ends of that ramp.
        const float t = std::clamp(0.5f - shape(p - offset) / (2.0f * spread), 0.0f, 1.0f);
        Cover(x, y, color, t * t * (3.0f - 2.0f * t));
    });
}

Rgba Canvas::At(int x, int y) const {
    const glm::vec4& p = pixels.at(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x));
    if (p.a <= 0) return {0, 0, 0, 0};
    return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

std::vector<uint8_t> Canvas::StraightRgba8() const {
    std::vector<uint8_t> out(pixels.size() * 4);
    std::vector<bool> known(pixels.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            const Rgba c = At(x, y);
            out[i * 4 + 0] = Byte(c.r);
            out[i * 4 + 1] = Byte(c.g);
            out[i * 4 + 2] = Byte(c.b);
            out[i * 4 + 3] = Byte(c.a);
            // Judged by the stored byte, so an alpha that rounds to 0 counts as empty and takes
            // its neighbours' colour.
            known[i] = out[i * 4 + 3] > 0;
        }
    }
    // A few rings of bleeding cover what linear filtering reaches, even on a scaled-down image.
    for (int pass = 0; pass < 8; ++pass) {
        // New pixels are marked in a copy, so one pass grows the colour by exactly one ring.
        // Marking them in place would let the scan order drag colour right and down in a single
        // pass.
        std::vector<bool> next = known;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
                if (known[i]) continue;
                int sum[3] = {0, 0, 0};
                int count = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                        const size_t n = static_cast<size_t>(ny) * static_cast<size_t>(width) + static_cast<size_t>(nx);
                        if (!known[n]) continue;
                        for (int c = 0; c < 3; ++c) sum[c] += out[n * 4 + static_cast<size_t>(c)];
                        ++count;
                    }
                }
                if (count == 0) continue;
                // Alpha stays 0; just the hidden colour changes. Pixels more than eight steps from
                // a drawn one keep what they had.
                for (int c = 0; c < 3; ++c) out[i * 4 + static_cast<size_t>(c)] = static_cast<uint8_t>(sum[c] / count);
                next[i] = true;
            }
        }
        known = std::move(next);
    }
    return out;
}

}  // namespace legion::art
