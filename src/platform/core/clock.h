#pragma once

#include <chrono>

namespace legion {

// The wall clock the engine reads. The window uses the real one; headless runs and tests use
// a virtual one that advances only by the frames it is told about.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;              // seconds since the clock was made
    virtual void AdvanceFrame(double /*dt*/) {}  // called once per engine frame
};

class VirtualClock final : public Clock {
public:
    double Now() const override { return now; }
    void AdvanceFrame(double dt) override { now += dt; }

private:
    double now = 0.0;
};

class RealClock final : public Clock {
public:
    double Now() const override { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }

private:
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

}  // namespace legion
