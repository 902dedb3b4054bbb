#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/animation/easing.h"
#include "platform/core/object.h"

namespace legion {

class Time;

enum class TimeBase { Game, Real };

// Names a tween for setting it up and for stopping it; it outlives its tween harmlessly.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(uint64_t tweenId) : id(tweenId) {}

    TweenHandle& SetEase(Ease ease, float overshoot = kDefaultOvershoot);
    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetTimeBase(TimeBase base);
    TweenHandle& SetRealTime() { return SetTimeBase(TimeBase::Real); }
    TweenHandle& OnComplete(std::function<void()> fn);
    // Stops the tween; with complete, it jumps to its end and runs its completion first.
    void Kill(bool complete = false);
    bool IsActive() const;
    uint64_t Id() const { return id; }

private:
    uint64_t id = 0;
};

// Animates values towards targets over time. A tween whose target is destroyed stops
// silently; completion callbacks run once, after the final value is applied.
class TweenSystem {
public:
    struct Plan {
        Handle target;  // lifetime: the tween stops when this is gone
        bool hasTarget = false;
        float duration = 0.0f;
        std::function<void()> begin;       // captures start values when the tween starts moving
        std::function<void(float)> apply;  // receives eased progress, 0 to 1 (beyond for back)
        // What of the target the tween drives (its alpha, its scale...); 0 for nothing in
        // particular. A tween that starts moving stops the running tweens of the same target and
        // channel, silently, so the newest fade or scale wins instead of the one that ends last.
        int channel = 0;
    };

    explicit TweenSystem(const Time& time);

    TweenHandle Add(Plan plan);
    void Update();
    void KillTweensOf(const Object& target, bool complete = false);
    void KillAll();
    size_t Count() const;

private:
    friend class TweenHandle;
    struct Tween {
        uint64_t id = 0;
        Plan plan;
        Ease ease = kDefaultEase;
        float overshoot = kDefaultOvershoot;
        float delay = 0.0f;
        float elapsed = 0.0f;
        TimeBase base = TimeBase::Game;
        bool begun = false;
        bool dead = false;
        std::function<void()> onComplete;
    };

    Tween* Find(uint64_t id);
    void Supersede(const Tween& starting);
    void Finish(Tween& t);
    bool TargetGone(const Tween& t) const;

    const Time& time;
    std::vector<Tween> tweens;
    uint64_t nextId = 0;
    int updating = 0;
};

}  // namespace legion
