#pragma once

#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/reflect/registry_access.h"

namespace legion {

class SceneObject;

// Keeps its object at an offset in the target's frame and with the target's rotation, closing
// the gap with a lag: the legion's row anchors trail the carrier so that the block ripples.
class LaggingFollower : public Component {
public:
    Ref<SceneObject> target;
    glm::vec3 offset{0.0f};  // in the target's frame
    float lag = 0.1f;        // seconds to close about two thirds of the gap; 0 sticks

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    LEGION_REGISTRY_ACCESS(LaggingFollower);
};

}  // namespace legion
