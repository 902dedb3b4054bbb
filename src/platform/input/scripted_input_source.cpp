/*
 * Turns scripted calls into pointer events, remembering each finger's last position so that a lift
 * needs none.
 */
#include "platform/input/scripted_input_source.h"

namespace legion {

void ScriptedInputSource::PointerDown(const glm::vec2& position, int64_t finger) {
    LastPosition(finger) = position;
    Push(PointerEvent::Action::Down, finger, position);
}

void ScriptedInputSource::PointerMove(const glm::vec2& position, int64_t finger) {
    LastPosition(finger) = position;
    Push(PointerEvent::Action::Move, finger, position);
}

void ScriptedInputSource::PointerUp(int64_t finger) { Push(PointerEvent::Action::Up, finger, LastPosition(finger)); }

// An unknown finger is added at the origin, so lifting one never placed reports (0, 0). The
// reference holds only until the next insertion.
glm::vec2& ScriptedInputSource::LastPosition(int64_t finger) {
    for (auto& [id, position] : lastPositions) {
        if (id == finger) return position;
    }
    lastPositions.emplace_back(finger, glm::vec2(0.0f));
    return lastPositions.back().second;
}

}  // namespace legion
