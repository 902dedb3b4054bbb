#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace legion::art {

// Straight (not premultiplied) colour, each channel 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

// Signed distance in pixels from a point to a shape's edge: negative inside.
using Distance = std::function<float(glm::vec2 point)>;
// The colour a shape is filled with at a point.
using Paint = std::function<Rgba(glm::vec2 point)>;

// Pixels from the top-left corner; a pixel's sample lies at its centre (x + 0.5, y + 0.5).
struct PixelBox {
    glm::vec2 min;
    glm::vec2 max;
};

// A picture drawn from signed-distance shapes. Pixels are kept premultiplied while drawing, so that
// overlapping soft edges blend correctly; StraightRgba8() hands them out in straight alpha.
class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return width; }
    int Height() const { return height; }

    // Anti-aliased over one pixel. A box limits the work to the pixels the shape can touch.
    void Fill(const Distance& shape, const Paint& paint);
    void Fill(const Distance& shape, const Paint& paint, const PixelBox& box);
    void Fill(const Distance& shape, const Rgba& color);
    // A blurred copy of the shape, moved by offset, its edge spread over softness pixels.
    void Shadow(const Distance& shape, const Rgba& color, glm::vec2 offset, float softness);

    Rgba At(int x, int y) const;
    // Rows from the top. Fully transparent pixels take the colour of their nearest drawn
    // neighbours, so that filtering at a shape's edge never pulls in black.
    std::vector<uint8_t> StraightRgba8() const;

private:
    void Cover(int x, int y, const Rgba& color, float coverage);
    void Each(const PixelBox& box, const std::function<void(int x, int y, glm::vec2 centre)>& visit);

    int width;
    int height;
    std::vector<glm::vec4> pixels;  // premultiplied
};

// The share of a pixel inside a shape whose edge lies `distance` pixels away.
float Coverage(float distance);

Paint Solid(const Rgba& color);
Paint LinearGradient(glm::vec2 from, const Rgba& fromColor, glm::vec2 to, const Rgba& toColor);
Paint RadialGradient(glm::vec2 centre, float radius, const Rgba& inner, const Rgba& outer);
Rgba Mix(const Rgba& a, const Rgba& b, float t);

}  // namespace legion::art
