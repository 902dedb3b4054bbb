/*
 * Steps every live tween once per Update: it counts down the delay, begins the tween, adds the
 * time and applies the eased progress, then finishes it when its duration is up. Callbacks may add
 * tweens and so move the vector, which is why tweens are reached by index or by id and not through
 * kept pointers. Ending a tween only marks it dead; the erasing waits for the end of Update, so
 * that indices hold during its loop. Handles look their tween up on each call and do nothing once
 * it has ended.
 */
#include "platform/animation/tween_system.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/core/time.h"

namespace legion {

namespace {
// Null while there is no engine, which turns the handle's calls into no-ops.
TweenSystem* System() {
    Engine* e = Engine::Current();
    return e ? &e->Tweens() : nullptr;
}
}  // namespace

TweenSystem::TweenSystem(const Time& t) : time(t) {}

TweenHandle TweenSystem::Add(Plan plan) {
    Tween t;
    // Ids start at 1, so a default handle, with id 0, never finds a tween.
    t.id = ++nextId;
    t.plan = std::move(plan);
    tweens.push_back(std::move(t));
    return TweenHandle(nextId);
}

TweenSystem::Tween* TweenSystem::Find(uint64_t id) {
    for (Tween& t : tweens) {
        if (t.id == id && !t.dead) return &t;
    }
    return nullptr;
}

bool TweenSystem::TargetGone(const Tween& t) const { return t.plan.hasTarget && Object::Resolve(t.plan.target) == nullptr; }

// Only tweens that have begun are stopped. One still waiting out its delay survives, and stops
// this one in turn if it begins while this one runs.
void TweenSystem::Supersede(const Tween& starting) {
    if (!starting.plan.hasTarget || starting.plan.channel == 0) return;
    for (Tween& other : tweens) {
        if (&other == &starting || other.dead || !other.begun) continue;
        if (other.plan.hasTarget && other.plan.target == starting.plan.target && other.plan.channel == starting.plan.channel)
            other.dead = true;
    }
}

void TweenSystem::Finish(Tween& t) {
    // Callbacks may add tweens and move the vector, so nothing of t is touched after them.
    t.dead = true;
    const bool begun = t.begun;
    const float k = EvaluateEase(t.ease, 1.0f, t.overshoot);
    auto begin = std::move(t.plan.begin);
    auto apply = std::move(t.plan.apply);
    auto done = std::move(t.onComplete);
    // Only a tween completed by a kill arrives here without having begun. It still has to stop its
    // rivals and capture its start value before the final value is applied.
    if (!begun) Supersede(t);
    if (!begun && begin) begin();
    if (apply) apply(k);
    if (done) done();
}

void TweenSystem::Update() {
    // Counts nested calls, since a callback may call Update itself; only the outermost one may
    // erase, or the outer loop's indices would go stale.
    ++updating;
    // Tweens added by callbacks start on the next update; indices survive the vector growing.
    const size_t count = tweens.size();
    for (size_t i = 0; i < count; ++i) {
        if (tweens[i].dead) continue;
        if (TargetGone(tweens[i])) {
            tweens[i].dead = true;
            continue;
        }
        float dt = tweens[i].base == TimeBase::Real ? time.UnscaledDeltaTime() : time.DeltaTime();
        if (tweens[i].delay > 0.0f) {
            tweens[i].delay -= dt;
            if (tweens[i].delay > 0.0f) continue;
            // The part of the frame left after the delay goes to the tween: a delay of 0.1 with a
            // step of 0.25 leaves 0.15.
            dt = -tweens[i].delay;
            tweens[i].delay = 0.0f;
        }
        if (!tweens[i].begun) {
            tweens[i].begun = true;
            Supersede(tweens[i]);
            if (tweens[i].plan.begin) tweens[i].plan.begin();
            // The begin callback may have killed this tween or destroyed its target, so both are
            // checked again before anything is applied.
            if (tweens[i].dead || TargetGone(tweens[i])) continue;
        }
        tweens[i].elapsed += dt;
        const float duration = tweens[i].plan.duration;
        // Finish applies the end value itself, so the last step lands on it however far the time
        // ran over. A duration of zero finishes on the update in which the tween begins.
        if (duration <= 0.0f || tweens[i].elapsed >= duration) {
            Finish(tweens[i]);
            continue;
        }
        const float k = EvaluateEase(tweens[i].ease, tweens[i].elapsed / duration, tweens[i].overshoot);
        if (tweens[i].plan.apply) tweens[i].plan.apply(k);
    }
    --updating;
    if (updating == 0) {
        tweens.erase(std::remove_if(tweens.begin(), tweens.end(), [](const Tween& t) { return t.dead; }), tweens.end());
    }
}

void TweenSystem::KillTweensOf(const Object& target, bool complete) {
    const Handle h = target.GetHandle();
    // The size is read on each pass because completion callbacks may add tweens; new ones of the
    // same target are ended too.
    for (size_t i = 0; i < tweens.size(); ++i) {
        if (tweens[i].dead || !tweens[i].plan.hasTarget || !(tweens[i].plan.target == h)) continue;
        if (complete) {
            Finish(tweens[i]);
        } else {
            tweens[i].dead = true;
        }
    }
}

void TweenSystem::KillAll() {
    // No end values are applied and no completions run. The tweens stay in the vector until the
    // next Update clears them.
    for (Tween& t : tweens) t.dead = true;
}

size_t TweenSystem::Count() const {
    // Dead tweens may still await erasing, so the vector's size would count too many.
    return static_cast<size_t>(std::count_if(tweens.begin(), tweens.end(), [](const Tween& t) { return !t.dead; }));
}

TweenHandle& TweenHandle::SetEase(Ease ease, float overshoot) {
    if (TweenSystem* s = System()) {
        if (auto* t = s->Find(id)) {
            t->ease = ease;
            t->overshoot = overshoot;
        }
    }
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (TweenSystem* s = System()) {
        // A delay set on a tween already moving pauses it; the elapsed time is kept and it resumes
        // from there.
        if (auto* t = s->Find(id)) t->delay = seconds;
    }
    return *this;
}

TweenHandle& TweenHandle::SetTimeBase(TimeBase base) {
    if (TweenSystem* s = System()) {
        if (auto* t = s->Find(id)) t->base = base;
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (TweenSystem* s = System()) {
        if (auto* t = s->Find(id)) t->onComplete = std::move(fn);
    }
    return *this;
}

void TweenHandle::Kill(bool complete) {
    TweenSystem* s = System();
    if (!s) return;
    if (auto* t = s->Find(id)) {
        if (complete) {
            s->Finish(*t);
        } else {
            t->dead = true;
        }
    }
}

bool TweenHandle::IsActive() const {
    TweenSystem* s = System();
    return s && s->Find(id) != nullptr;
}

}  // namespace legion
