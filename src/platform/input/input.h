#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/engine_module.h"
#include "platform/input/input_source.h"
#include "platform/core/platform_kind.h"
#include "platform/input/pointer_event.h"
#include "platform/input/pointer_state.h"

namespace legion {

// Turns the events of an input source into one pointer state per frame, and the back key.
//
// The pointer belongs to one finger (or the mouse) at a time: the first finger down while the
// pointer is free takes it. With multi-touch off, other fingers change nothing, and the pointer
// is released when its finger lifts even if others stay down. With multi-touch on, the pointer
// passes to the earliest finger still down instead, jumping to its position without a release,
// and is released when the last finger lifts.
class Input final : public EngineModule {
public:
    Input();

    void ReadInput() override;

    const PointerState& Pointer() const { return pointer; }
    bool EscapePressed() const { return escapePressed; }  // this frame only

    bool MultiTouch() const { return multiTouch; }
    void SetMultiTouch(bool on) { multiTouch = on; }

    Platform RunningPlatform() const { return platform; }
    void SetRunningPlatform(Platform value) { platform = value; }

    // Replacing the source lets go of whatever the old one held: a held pointer reports its
    // release on the next frame.
    void SetSource(std::unique_ptr<InputSource> newSource);
    template <class T>
    T& UseSource() {
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        SetSource(std::move(owned));
        return ref;
    }
    InputSource* Source() const { return source.get(); }

private:
    struct Finger {
        int64_t id = 0;
        glm::vec3 position{0.0f};
    };

    void Apply(const PointerEvent& event);
    void FingerDown(const PointerEvent& event);
    void FingerMoved(const PointerEvent& event);
    void FingerUp(const PointerEvent& event);
    Finger* FindFinger(int64_t id);

    std::unique_ptr<InputSource> source;
    std::vector<PointerEvent> frameEvents;
    std::vector<Finger> fingersDown;  // in the order they went down
    std::optional<int64_t> pointerFinger;
    PointerState pointer;
    bool escapePressed = false;
    bool releaseOwed = false;
    bool multiTouch = true;
    Platform platform = BuildPlatform();
};

}  // namespace legion
