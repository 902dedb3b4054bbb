#pragma once

#include <string>

#include <glm/vec2.hpp>

namespace legion {

// A picture the overlay can show. Images share sprites through shared pointers; the drawing
// side keeps the pixels.
struct Sprite {
    std::string name;
    glm::ivec2 pixelSize{0};
};

}  // namespace legion
