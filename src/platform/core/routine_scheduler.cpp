/*
 * Runs routines from one wait to the next. Start runs a routine at once up to its first wait;
 * after that RunFrame and RunEndOfFrame resume those whose wait is over. Stopping only marks an
 * entry, and the sweep that ends a pass destroys the frames, so a routine may stop itself or
 * others, or start new ones, while it runs.
 */
#include "platform/core/routine_scheduler.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace legion {

namespace {
// Float frame times add up to a hair under a round number of seconds; this keeps a 0.1 s
// wait at 60 frames per second from slipping a whole frame.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

RoutineScheduler::RoutineScheduler(const Time& t) : time(t) {}

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : entries) e.handle.destroy();
}

RoutineId RoutineScheduler::Start(Routine routine, Handle component, Handle object) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    const RoutineId id{++nextId};
    entries.push_back({h, component, object, id});
    // The owner is not looked at here: even a routine with a dead owner runs to its first wait,
    // and the next pass ends it.
    Resume(entries.size() - 1);
    return id;
}

void RoutineScheduler::Stop(RoutineId id) {
    for (Entry& e : entries) {
        if (e.id == id) e.stopped = true;
    }
}

void RoutineScheduler::StopOwnedBy(Handle owner) {
    for (Entry& e : entries) {
        if (e.component == owner || e.object == owner) e.stopped = true;
    }
}

void RoutineScheduler::StopAll() {
    for (Entry& e : entries) e.stopped = true;
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.stopped; }));
}

void RoutineScheduler::Resume(size_t index) {
    Routine::Handle h = entries[index].handle;
    ++running;
    h.resume();
    --running;
    Entry& e = entries[index];  // the vector may have grown while the routine ran
    if (h.done()) {
        // The final suspend keeps the frame in place, so it is still there for Sweep to destroy.
        e.stopped = true;
    } else if (!e.stopped) {
        Arm(e);
    }
}

void RoutineScheduler::Arm(Entry& e) {
    Routine::promise_type& p = e.handle.promise();
    e.armedFrame = time.FrameCount();
    e.armedSeq = ++armSeq;
    switch (p.wait.kind) {
        // At game time 10.0 a wait of 0.5 is due from 10.5.
        case WaitKind::GameSeconds: p.resumeAt = time.GameTime() + p.wait.seconds; break;
        case WaitKind::RealSeconds: p.resumeAt = time.RealTime() + p.wait.seconds; break;
        case WaitKind::NextFrame:
        case WaitKind::EndOfFrame: p.resumeAt = 0.0; break;
    }
}

bool RoutineScheduler::Due(const Entry& e, bool endOfFrame, uint64_t passSeq) const {
    if (e.stopped || e.armedSeq > passSeq) return false;  // armed during this pass: next time
    const Routine::promise_type& p = e.handle.promise();
    if (p.wait.kind == WaitKind::EndOfFrame) return endOfFrame;
    // A timed or next-frame wait never ends in the frame it began, so even a wait of 0 seconds
    // lasts until the next one.
    if (endOfFrame || e.armedFrame >= time.FrameCount()) return false;
    switch (p.wait.kind) {
        case WaitKind::GameSeconds: return time.GameTime() + kTimeEpsilon >= p.resumeAt;
        case WaitKind::RealSeconds: return time.RealTime() + kTimeEpsilon >= p.resumeAt;
        default: return true;
    }
}

bool RoutineScheduler::OwnerAlive(const Entry& e) const {
    const auto* component = static_cast<const Component*>(Object::Resolve(e.component));
    const auto* object = static_cast<const SceneObject*>(Object::Resolve(e.object));
    return component && object && object->ActiveInHierarchy();
}

void RoutineScheduler::RunPass(bool endOfFrame) {
    // Routines started or resumed in this pass arm with higher numbers: with armSeq at 7, a new
    // wait gets 8 and is left for a later pass.
    const uint64_t passSeq = armSeq;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].stopped) continue;
        if (!OwnerAlive(entries[i])) {
            // An inactive object ends its routines for good; activating it again does not resume
            // them.
            entries[i].stopped = true;
            continue;
        }
        if (Due(entries[i], endOfFrame, passSeq)) Resume(i);
    }
    Sweep();
}

void RoutineScheduler::RunFrame() { RunPass(false); }

void RoutineScheduler::RunEndOfFrame() { RunPass(true); }

void RoutineScheduler::Sweep() {
    // Erasing would shift the indices that Resume calls still hold, and could destroy a frame that
    // is running.
    if (running > 0) return;
    // remove_if tests each entry exactly once, so no frame is destroyed twice.
    auto dead = std::remove_if(entries.begin(), entries.end(), [](Entry& e) {
        if (!e.stopped) return false;
        e.handle.destroy();
        return true;
    });
    entries.erase(dead, entries.end());
}

}  // namespace legion
