#pragma once

#include "platform/core/coroutine_support.h"
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/core/routine_frame_pool.h"

namespace legion {

// What a suspended routine is waiting for.
enum class WaitKind { NextFrame, GameSeconds, RealSeconds, EndOfFrame };

struct RoutineWait {
    WaitKind kind = WaitKind::NextFrame;
    float seconds = 0.0f;
};

// A routine function returns Routine and may co_await the waits below. Routine functions take
// their parameters by value: a routine outlives the call that started it.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        double resumeAt = 0.0;  // filled in by the scheduler when the wait begins
        bool waitArmed = false;

        // Frames come from the engine's pool, so starting a routine in a steady frame allocates nothing.
        static void* operator new(std::size_t size) { return RoutineFramePool::AllocateFrame(size); }
        static void operator delete(void* frame) noexcept { RoutineFramePool::FreeFrame(frame); }

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle) handle.destroy();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle) handle.destroy();
    }

    Handle Release() { return std::exchange(handle, {}); }

private:
    Handle handle;
};

// The awaitable behind every wait: records what the routine waits for and suspends.
struct RoutineAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = wait;
        h.promise().waitArmed = false;
    }
    void await_resume() const noexcept {}
};

inline RoutineAwaiter WaitGameSeconds(float seconds) { return {{WaitKind::GameSeconds, seconds}}; }
inline RoutineAwaiter WaitRealSeconds(float seconds) { return {{WaitKind::RealSeconds, seconds}}; }
inline RoutineAwaiter WaitEndOfFrame() { return {{WaitKind::EndOfFrame, 0.0f}}; }
inline RoutineAwaiter WaitNextFrame() { return {{WaitKind::NextFrame, 0.0f}}; }

// Names a running routine so that it can be stopped.
struct RoutineId {
    uint64_t value = 0;
    bool operator==(const RoutineId&) const = default;
};

}  // namespace legion
