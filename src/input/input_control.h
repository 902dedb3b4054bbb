#pragma once

#include <cstdint>
#include <optional>

#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/reflect/registry_access.h"

namespace legion {

// The single pointer as four events in screen pixels: press, held position, movement since the
// last recorded position, and release. Listeners scale the values themselves.
class InputControl : public Component {
public:
    static InputControl* Instance;

    // Swipe detection was planned but never built; these influence nothing.
    bool swipe = false;
    float inputTimer = 0.0f;  // seconds held since the last press
    static constexpr float inputDuration = 0.1f;
    static constexpr float minSwipeThreshold = 20.0f;
    static constexpr float sensitivity = 2000.0f;

    glm::vec3 inputPos{0.0f};
    glm::vec3 inputStartPos{0.0f};
    glm::vec3 deltaPos{0.0f};

    Event<glm::vec3> OnInputStart;
    Event<glm::vec3> OnInputEnd;
    Event<glm::vec3> OnInput;
    Event<glm::vec3> OnInputDelta;

    // Press, held and release checks of this frame, each on its own, in that order. A second
    // poll in the same frame (the start of play polls at once) reports nothing again.
    void PollPointer();
    // A press reported and not yet released: the finger is down for play.
    bool FingerDown() const { return fingerDown; }

protected:
    void OnCreated() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    LEGION_REGISTRY_ACCESS(InputControl);
    std::optional<uint64_t> polledFrame;
    bool pressNotForPlay = false;  // the press under way belongs to an overlay button or the pause
    bool fingerDown = false;
};

}  // namespace legion
