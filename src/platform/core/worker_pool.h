#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace legion {

// A fixed set of threads that share out the slices of one task at a time with the thread that
// asks. A task's slices must write nothing another slice reads or writes: then what a task does
// is the same whichever thread runs which slice, and with no workers at all (every slice runs
// inline, in order). The engine owns one; it starts with none.
class WorkerPool {
public:
    WorkerPool() = default;
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Stops the threads there are and starts count others; 0 runs every task inline. A build
    // without threads (the browser's) always runs inline.
    void SetWorkers(int count);
    int Workers() const { return static_cast<int>(threads.size()); }
    // The machine's cores less the one asking, at most kMostWorkers.
    static int DefaultWorkers();
    static constexpr int kMostWorkers = 8;
    static constexpr size_t kMostSlices = (size_t{1} << 20) - 1;

    // Calls task(slice) once for every slice below slices (at most kMostSlices) and returns when
    // all have returned. The calling thread takes slices too.
    template <class Task>
    void Run(size_t slices, Task& task) {
        RunSlices(
            slices, [](void* context, size_t slice) { (*static_cast<Task*>(context))(slice); }, &task);
    }

private:
    using SliceFunction = void (*)(void* context, size_t slice);

    void RunSlices(size_t slices, SliceFunction function, void* context);
    void Work();
    // Takes and runs slices of the task published as the word seen until none is left.
    void TakeSlices(uint64_t seen);
    uint64_t WaitForTask(uint64_t lastTask);
    void Stop();

    std::vector<std::thread> threads;
    // The task under way in one word, so that a slice is taken in one step that also proves
    // which task it belongs to: its number (high bits), its slice count and the next slice.
    std::atomic<uint64_t> claim{0};
    std::atomic<size_t> finished{0};   // slices of the task under way that have returned
    SliceFunction function = nullptr;  // written before the task's word is published
    void* context = nullptr;
    std::atomic<int> sleepers{0};
    std::atomic<bool> stopping{false};
    std::mutex sleep;
    std::condition_variable wake;
};

}  // namespace legion
