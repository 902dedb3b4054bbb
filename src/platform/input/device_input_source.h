#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "platform/input/input_source.h"

namespace legion {

// Filled by the window from its mouse, touch and key events. Positions are already in the
// engine's convention: pixels from the bottom-left corner of the window, y up. Touch events
// that the system also reports as mouse events should reach only the finger calls.
class DeviceInputSource final : public InputSource {
public:
    void MouseButtonDown(const glm::vec2& position) { Push(PointerEvent::Action::Down, PointerEvent::kMouse, position); }
    void MouseMoved(const glm::vec2& position) { Push(PointerEvent::Action::Move, PointerEvent::kMouse, position); }
    void MouseButtonUp(const glm::vec2& position) { Push(PointerEvent::Action::Up, PointerEvent::kMouse, position); }

    void FingerDown(int64_t finger, const glm::vec2& position) { Push(PointerEvent::Action::Down, finger, position); }
    void FingerMoved(int64_t finger, const glm::vec2& position) { Push(PointerEvent::Action::Move, finger, position); }
    void FingerUp(int64_t finger, const glm::vec2& position) { Push(PointerEvent::Action::Up, finger, position); }

    // The escape key and the phone's back key.
    void EscapePressed() { PushEscape(); }
};

}  // namespace legion
