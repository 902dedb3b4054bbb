#include "input/input_control.h"

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/reflect/registration.h"
#include "platform/ui/overlay.h"

namespace legion {

InputControl* InputControl::Instance = nullptr;

LEGION_REGISTER_COMPONENT(InputControl) {}

void InputControl::OnCreated() { Instance = this; }

void InputControl::OnDestroyed() {
    if (Instance == this) Instance = nullptr;
}

void InputControl::OnFrame() { PollPointer(); }

void InputControl::PollPointer() {
    Engine& engine = GetEngine();
    const uint64_t frame = engine.GetTime().FrameCount();
    if (polledFrame == frame) return;
    polledFrame = frame;
    const PointerState& pointer = engine.GetInput().Pointer();
    // A press on an overlay button (the sound toggle, the pause panel's) is the button's, and
    // one made while paused is the pause panel's: no march, no steering, no release for play.
    if (pointer.pressed) pressNotForPlay = engine.GetOverlay().PressTakenByButton() || engine.GetTime().Paused();
    if (pressNotForPlay) {
        if (pointer.released && !pointer.held) pressNotForPlay = false;
        return;
    }
    if (pointer.pressed) {
        inputStartPos = pointer.position;
        inputPos = pointer.position;
        deltaPos = glm::vec3(0.0f);
        inputTimer = 0.0f;
        swipe = true;
        fingerDown = true;
        OnInputStart.Invoke(inputStartPos);
    }
    if (pointer.held) {
        deltaPos = pointer.position - inputPos;
        inputPos = pointer.position;
        inputTimer += engine.GetTime().DeltaTime();
        OnInput.Invoke(inputPos);
        OnInputDelta.Invoke(deltaPos);
    }
    // The release reports the last recorded position, not where the finger left the screen.
    if (pointer.released) {
        fingerDown = false;
        OnInputEnd.Invoke(inputPos);
    }
}

}  // namespace legion
