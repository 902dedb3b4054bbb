#pragma once

#include <memory>

#include <glm/vec4.hpp>

#include "platform/ui/graphic.h"
#include "platform/assets/sprite.h"

namespace legion {

// An overlay picture: a sprite tinted by a colour, or a plain coloured rectangle without one.
class Image : public Graphic {
public:
    glm::vec4 color{1.0f};
    std::shared_ptr<Sprite> sprite;

    float Alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
};

}  // namespace legion
