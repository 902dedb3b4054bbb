#include "platform/core/worker_pool.h"

#include <algorithm>
#include <chrono>

namespace legion {

namespace {

constexpr int kSliceBits = 20;
constexpr uint64_t kSliceMask = (uint64_t{1} << kSliceBits) - 1;

uint64_t NextOf(uint64_t word) { return word & kSliceMask; }
uint64_t CountOf(uint64_t word) { return (word >> kSliceBits) & kSliceMask; }
uint64_t TaskOf(uint64_t word) { return word >> (2 * kSliceBits); }

// Frames come every few hundred microseconds while a level plays: a worker that waits this long
// for the next task before it sleeps is usually awake for it.
constexpr auto kSpinBeforeSleep = std::chrono::microseconds(200);

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

}  // namespace

WorkerPool::~WorkerPool() { Stop(); }

int WorkerPool::DefaultWorkers() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 0, kMostWorkers);
}

void WorkerPool::SetWorkers(int count) {
    Stop();
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    count = 0;  // a browser build without threads cannot start one
#endif
    count = std::clamp(count, 0, kMostWorkers);
    if (count == 0) return;
    stopping = false;
    threads.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) threads.emplace_back([this] { Work(); });
}

void WorkerPool::Stop() {
    if (threads.empty()) return;
    {
        std::lock_guard<std::mutex> lock(sleep);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& t : threads) t.join();
    threads.clear();
}

void WorkerPool::RunSlices(size_t slices, SliceFunction task, void* taskContext) {
    if (slices == 0) return;
    if (threads.empty() || slices == 1) {
        for (size_t s = 0; s < slices; ++s) task(taskContext, s);
        return;
    }
    slices = std::min(slices, kMostSlices);
    // Every slice of the task before has returned, so no worker reads these now.
    function = task;
    context = taskContext;
    finished.store(0, std::memory_order_relaxed);
    const uint64_t number = TaskOf(claim.load(std::memory_order_relaxed)) + 1;
    const uint64_t word = (number << (2 * kSliceBits)) | (uint64_t{slices} << kSliceBits);
    claim.store(word);  // sequentially consistent: ordered with the read of sleepers below
    if (sleepers.load() > 0) {
        { std::lock_guard<std::mutex> lock(sleep); }
        wake.notify_all();
    }
    TakeSlices(word);
    while (finished.load(std::memory_order_acquire) < slices) Pause();
}

void WorkerPool::TakeSlices(uint64_t seen) {
    uint64_t word = seen;
    for (;;) {
        if (TaskOf(word) != TaskOf(seen) || NextOf(word) >= CountOf(word)) return;
        if (!claim.compare_exchange_weak(word, word + 1, std::memory_order_acquire, std::memory_order_relaxed)) continue;
        // The slice is this thread's: the task cannot end, nor its function change, before it returns.
        function(context, static_cast<size_t>(NextOf(word)));
        finished.fetch_add(1, std::memory_order_release);
        word = claim.load(std::memory_order_relaxed);
    }
}

uint64_t WorkerPool::WaitForTask(uint64_t lastTask) {
    auto published = [&] {
        const uint64_t word = claim.load();
        return TaskOf(word) != lastTask && NextOf(word) < CountOf(word);
    };
    const auto until = std::chrono::steady_clock::now() + kSpinBeforeSleep;
    for (int round = 0;; ++round) {
        if (stopping.load(std::memory_order_relaxed)) return lastTask;
        const uint64_t word = claim.load(std::memory_order_acquire);
        if (TaskOf(word) != lastTask) return word;
        Pause();
        if (round % 64 == 63 && std::chrono::steady_clock::now() > until) break;
    }
    std::unique_lock<std::mutex> lock(sleep);
    sleepers.fetch_add(1);  // sequentially consistent: ordered with the task's publication
    wake.wait(lock, [&] { return stopping.load() || published(); });
    sleepers.fetch_sub(1);
    return claim.load(std::memory_order_acquire);
}

void WorkerPool::Work() {
    uint64_t lastTask = TaskOf(claim.load());
    while (!stopping.load(std::memory_order_relaxed)) {
        const uint64_t word = WaitForTask(lastTask);
        if (stopping.load(std::memory_order_relaxed)) return;
        lastTask = TaskOf(word);
        TakeSlices(word);
    }
}

}  // namespace legion
