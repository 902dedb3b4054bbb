#pragma once

#include <glm/vec3.hpp>

#include "platform/core/component.h"

namespace legion {

// The sun: light along its object's forward (+z) direction.
class DirectionalLight : public Component {
public:
    glm::vec3 color{1.0f};
    float intensity = 1.0f;

    glm::vec3 Direction() const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
};

}  // namespace legion
