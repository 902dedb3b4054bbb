#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/input_source.h"

namespace legion {

// Input told frame by frame: whatever is set before a Tick is what that frame reads. Fingers
// are numbered by the caller; finger 0 is the default, so one-finger scripts need no numbers.
class ScriptedInputSource final : public InputSource {
public:
    void PointerDown(const glm::vec2& position, int64_t finger = 0);
    void PointerMove(const glm::vec2& position, int64_t finger = 0);
    // Lifts the finger where it last was.
    void PointerUp(int64_t finger = 0);
    void PressEscape() { PushEscape(); }

private:
    glm::vec2& LastPosition(int64_t finger);

    std::vector<std::pair<int64_t, glm::vec2>> lastPositions;
};

}  // namespace legion
