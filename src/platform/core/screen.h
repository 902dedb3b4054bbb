#pragma once

#include <algorithm>

#include <glm/vec2.hpp>

namespace legion {

// The size in pixels of the picture the game makes: the window's drawable, or what a headless
// run stands in for it. The driver sets it; the main camera (its aspect, screen points) and the
// overlay (its canvases, hit tests) both read this one value, so they never disagree.
class Screen {
public:
    glm::ivec2 Size() const { return size; }
    // At least one pixel each way.
    void SetSize(int width, int height) { size = {std::max(width, 1), std::max(height, 1)}; }

private:
    glm::ivec2 size{540, 960};
};

}  // namespace legion
