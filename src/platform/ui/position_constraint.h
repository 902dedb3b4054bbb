#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace legion {

class Overlay;

// Keeps an overlay element's pivot over a point of the world on screen: the weighted mean of
// its sources' positions, seen through the overlay's world-to-screen conversion. The overlay
// applies it late in the frame, after the camera has moved.
class PositionConstraint : public Component {
public:
    struct Source {
        Ref<Transform> transform;
        float weight = 1.0f;
    };

    std::vector<Source> sources;

    // Sets one source, growing the list when index is past its end.
    void SetSource(size_t index, const Ref<Transform>& transform, float weight = 1.0f);
    // The weighted mean of the live sources; none when no live source has weight.
    std::optional<glm::vec3> WorldTarget() const;
    void Apply(const Overlay& overlay);

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    bool reportedMissingRect = false;
};

}  // namespace legion
