#pragma once

#include "platform/engine/engine.h"

namespace legion::test {

constexpr float kDefaultFrame = 1.0f / 60.0f;

// Whole frames of dt in a stretch of seconds, to the nearest frame.
inline int FramesIn(float seconds, float dt = kDefaultFrame) { return static_cast<int>(seconds / dt + 0.5f); }

inline void TickFrames(Engine& engine, int count, float dt = kDefaultFrame) {
    for (int i = 0; i < count; ++i) engine.Tick(dt);
}

inline void TickSeconds(Engine& engine, float seconds, float dt = kDefaultFrame) {
    TickFrames(engine, FramesIn(seconds, dt), dt);
}

}  // namespace legion::test
