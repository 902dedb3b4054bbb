/*
 * Folds a frame's pointer events, in arrival order, into one pointer state. Each read first clears
 * the one-frame flags, then applies the events, and settles whether the pointer is held last. The
 * list of fingers down and the current pointer finger carry over between frames.
 */
#include "platform/input/input.h"

#include <algorithm>

namespace legion {

namespace {
constexpr size_t kTypicalFingers = 10;
constexpr size_t kTypicalEventsPerFrame = 64;
}  // namespace

Input::Input() {
    fingersDown.reserve(kTypicalFingers);
    frameEvents.reserve(kTypicalEventsPerFrame);
}

void Input::ReadInput() {
    pointer.pressed = false;
    // A release owed by a source change is reported here, even when no source is set now.
    pointer.released = releaseOwed;
    releaseOwed = false;
    escapePressed = false;
    if (source) {
        source->TakeFrame(frameEvents, escapePressed);
        for (const PointerEvent& event : frameEvents) Apply(event);
    }
    pointer.held = pointerFinger.has_value();
}

void Input::SetSource(std::unique_ptr<InputSource> newSource) {
    source = std::move(newSource);
    // The old source can no longer send the ups for these fingers, so they are forgotten here.
    fingersDown.clear();
    if (pointerFinger) {
        pointerFinger.reset();
        releaseOwed = true;
    }
}

void Input::Apply(const PointerEvent& event) {
    switch (event.action) {
        case PointerEvent::Action::Down: FingerDown(event); break;
        case PointerEvent::Action::Move: FingerMoved(event); break;
        case PointerEvent::Action::Up: FingerUp(event); break;
    }
}

void Input::FingerDown(const PointerEvent& event) {
    if (Finger* known = FindFinger(event.finger)) {
        // Updating in place keeps ids unique and the finger's place in the order.
        known->position = event.position;  // a repeated down: the device lost an up
    } else {
        fingersDown.push_back({event.finger, event.position});
    }
    if (pointerFinger) return;
    pointerFinger = event.finger;
    pointer.pressed = true;
    pointer.position = event.position;
}

void Input::FingerMoved(const PointerEvent& event) {
    if (Finger* known = FindFinger(event.finger)) known->position = event.position;
    // A mouse with no button down still moves the pointer; a finger only while it is the pointer.
    const bool hover = !pointerFinger && event.finger == PointerEvent::kMouse;
    // An empty pointerFinger equals no id, so a stray finger move leaves the pointer alone.
    if (pointerFinger == event.finger || hover) pointer.position = event.position;
}

void Input::FingerUp(const PointerEvent& event) {
    // The lifted finger goes first, so the handover below cannot choose it again.
    fingersDown.erase(std::remove_if(fingersDown.begin(), fingersDown.end(),
                                     [&event](const Finger& f) { return f.id == event.finger; }),
                      fingersDown.end());
    if (pointerFinger != event.finger) return;
    pointer.position = event.position;
    // With fingers 0 and 1 down, lifting 0 makes 1 the pointer at its last known position, and
    // held stays true.
    if (multiTouch && !fingersDown.empty()) {
        pointerFinger = fingersDown.front().id;
        pointer.position = fingersDown.front().position;
        return;
    }
    pointerFinger.reset();
    pointer.released = true;
}

Input::Finger* Input::FindFinger(int64_t id) {
    for (Finger& f : fingersDown) {
        if (f.id == id) return &f;
    }
    return nullptr;
}

}  // namespace legion
