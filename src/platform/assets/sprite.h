#pragma once

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "platform/assets/texture.h"

namespace legion {

// A region of a texture drawn as one picture: an icon, a blob shadow.
class Sprite {
public:
    explicit Sprite(std::shared_ptr<Texture> source, std::string spriteName = "Sprite")
        : name(std::move(spriteName)), texture(std::move(source)) {}

    std::string name;
    std::shared_ptr<Texture> texture;
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // left, bottom, right, top in texture coordinates
};

}  // namespace legion
