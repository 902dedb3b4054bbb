#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/pointer_event.h"

namespace legion {

// Collects pointer events and back-key presses between two frames; the input service takes
// them once per frame. Sources differ only in who fills them: the window's device events, or a
// script driven by tests, the bot and replays.
class InputSource {
public:
    virtual ~InputSource() = default;

    // Hands over everything since the last call, in arrival order, and starts collecting anew.
    // out is cleared first; its capacity is reused, so steady frames allocate nothing.
    void TakeFrame(std::vector<PointerEvent>& out, bool& escapePressed);

protected:
    void Push(PointerEvent::Action action, int64_t finger, const glm::vec2& position);
    void PushEscape() { escape = true; }

private:
    std::vector<PointerEvent> events;
    bool escape = false;
};

}  // namespace legion
