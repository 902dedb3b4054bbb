#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "platform/core/component.h"
#include "platform/reflect/registry_access.h"

namespace legion {

class Material;

// Scrolls one texture of its object's material at a constant speed (flowing lava, water,
// a moving belt). It works on the renderer's own copy, so objects sharing the material keep still.
class MatOffset : public Component {
public:
    std::string propertyName = "_MainTex";
    glm::vec2 speed{0.0f};  // offset change per second
    std::shared_ptr<Material> mat;
    glm::vec2 offset{0.0f};

protected:
    void OnFirstFrame() override;
    void OnPhysicsStep() override;

private:
    LEGION_REGISTRY_ACCESS(MatOffset);
};

}  // namespace legion
