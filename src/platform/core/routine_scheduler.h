#pragma once

#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/routine_frame_pool.h"

namespace legion {

class Time;

// Runs the routines of every component: resumes each one when its wait is over and ends it
// when its owner goes away. Stopping is safe from inside a routine, its own included.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineId Start(Routine routine, Handle component, Handle object);
    void Stop(RoutineId id);
    void StopOwnedBy(Handle componentOrObject);
    void StopAll();

    // Resumes routines whose frame, game or real wait is over (the frame's routine phase).
    void RunFrame();
    // Resumes routines waiting for the end of this frame.
    void RunEndOfFrame();

    size_t Count() const;

    // Where routine frames come from while this scheduler's engine is the current one.
    RoutineFramePool& FramePool() { return framePool; }
    const RoutineFramePool& FramePool() const { return framePool; }

private:
    struct Entry {
        Routine::Handle handle;
        Handle component;
        Handle object;
        RoutineId id;
        uint64_t armedFrame = 0;  // the frame in which the current wait began
        uint64_t armedSeq = 0;    // order of arming, so a pass never resumes what it armed itself
        bool stopped = false;
    };

    void Resume(size_t index);
    void Arm(Entry& entry);
    bool Due(const Entry& entry, bool endOfFrame, uint64_t passSeq) const;
    bool OwnerAlive(const Entry& entry) const;
    void RunPass(bool endOfFrame);
    void Sweep();

    const Time& time;
    RoutineFramePool framePool;  // before the entries: their frames go back to it
    std::vector<Entry> entries;
    uint64_t nextId = 0;
    uint64_t armSeq = 0;
    int running = 0;  // nesting depth of resumes; sweeping waits until it is 0
};

}  // namespace legion
