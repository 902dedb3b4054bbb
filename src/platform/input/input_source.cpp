/*
 * Buffers input between frames; swapping with the cleared vector hands events over uncopied and
 * leaves its capacity for the next ones.
 */
#include "platform/input/input_source.h"

#include <glm/vec3.hpp>

namespace legion {

void InputSource::TakeFrame(std::vector<PointerEvent>& out, bool& escapePressed) {
    out.clear();
    out.swap(events);
    escapePressed = escape;
    escape = false;
}

void InputSource::Push(PointerEvent::Action action, int64_t finger, const glm::vec2& position) {
    events.push_back({action, finger, glm::vec3(position, 0.0f)});
}

}  // namespace legion
