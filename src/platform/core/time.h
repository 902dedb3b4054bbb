#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/clock.h"

namespace legion {

// The engine's time bases. Game time runs at the global time scale; real time ignores it.
// During a physics step DeltaTime() is the fixed step.
class Time {
public:
    Time();

    float DeltaTime() const { return inPhysicsStep ? fixedDeltaTime : deltaTime; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime; }
    double GameTime() const { return gameTime; }
    double RealTime() const { return realTime; }
    float FixedDeltaTime() const { return fixedDeltaTime; }
    uint64_t FrameCount() const { return frameCount; }
    bool InPhysicsStep() const { return inPhysicsStep; }

    float TimeScale() const { return timeScale; }
    void SetTimeScale(float scale);  // clamped at 0

    // While paused game time stands still whatever the time scale (which the game keeps setting
    // for its own slow motion); real time and the wall clock run on.
    bool Paused() const { return paused; }
    void SetPaused(bool value) { paused = value; }

    // The frame rate the game asks for; the window caps its frames to it (-1: no cap).
    int TargetFrameRate() const { return targetFrameRate; }
    void SetTargetFrameRate(int fps) { targetFrameRate = fps; }

    // Frames longer than this count as this long in game time, so a stall cannot explode physics.
    float MaximumDeltaTime() const { return maximumDeltaTime; }
    void SetMaximumDeltaTime(float seconds) { maximumDeltaTime = seconds; }
    int MaxPhysicsStepsPerFrame() const { return maxPhysicsStepsPerFrame; }
    void SetMaxPhysicsStepsPerFrame(int steps) { maxPhysicsStepsPerFrame = steps; }

    // Seconds on the engine's wall clock.
    double WallClock() const { return clock->Now(); }
    Clock& GetClock() const { return *clock; }
    void SetClock(std::unique_ptr<Clock> newClock) { clock = std::move(newClock); }

private:
    friend class Engine;

    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double gameTime = 0.0;
    double realTime = 0.0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int maxPhysicsStepsPerFrame = 8;
    int targetFrameRate = -1;
    uint64_t frameCount = 0;
    bool inPhysicsStep = false;
    bool paused = false;
    double physicsAccumulator = 0.0;
    std::unique_ptr<Clock> clock;
};

}  // namespace legion
