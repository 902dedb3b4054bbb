#pragma once

#include <chrono>
#include <thread>

namespace legion::test {

// Polls `done` until it holds or `timeout` passes; returns whether it held. For waiting on other
// threads, never for measuring them.
template <class Condition>
bool WaitUntil(Condition done, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace legion::test
