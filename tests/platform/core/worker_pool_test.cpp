#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <thread>
#include <vector>

#include "platform/core/worker_pool.h"

namespace legion {
namespace {

struct PoolCase {
    int workers;
    size_t slices;
};

void PrintTo(const PoolCase& c, std::ostream* out) { *out << c.workers << " workers, " << c.slices << " slices"; }

class WorkerPoolRuns : public ::testing::TestWithParam<PoolCase> {};

// Many tasks one after another, as frames hand them out: each slice of each task runs once, and
// what the slices wrote is there when Run returns (plain writes, no atomics: the pool orders them).
TEST_P(WorkerPoolRuns, EverySliceOfEveryTaskRunsOnceBeforeRunReturns) {
    const PoolCase& c = GetParam();
    WorkerPool pool;
    pool.SetWorkers(c.workers);
    std::vector<int> runs(c.slices, 0);
    for (int task = 1; task <= 200; ++task) {
        auto slice = [&](size_t s) { runs[s] += 1; };
        pool.Run(c.slices, slice);
        for (size_t s = 0; s < c.slices; ++s) ASSERT_EQ(runs[s], task) << "slice " << s;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WorkerPoolRuns,
                         ::testing::Values(PoolCase{0, 5}, PoolCase{1, 1}, PoolCase{1, 2}, PoolCase{3, 2}, PoolCase{3, 37},
                                           PoolCase{8, 1000}));

TEST(WorkerPool, WithoutWorkersEverySliceRunsInOrderOnTheCallingThread) {
    WorkerPool pool;
    pool.SetWorkers(0);
    EXPECT_EQ(pool.Workers(), 0);
    std::vector<size_t> order;
    std::vector<std::thread::id> threads;
    auto slice = [&](size_t s) {
        order.push_back(s);
        threads.push_back(std::this_thread::get_id());
    };
    pool.Run(4, slice);
    EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 3}));
    for (const std::thread::id id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

// Workers are changed between tasks (the driver sets them once, tests more often), and a pool
// that sleeps between tasks still wakes for the next one.
TEST(WorkerPool, KeepsWorkingAcrossNewWorkerCountsAndPauses) {
    WorkerPool pool;
    std::atomic<int> sum{0};
    auto slice = [&](size_t s) { sum += static_cast<int>(s); };
    int expected = 0;
    for (const int workers : {2, 0, 5, 1}) {
        pool.SetWorkers(workers);
        for (int task = 0; task < 20; ++task) {
            pool.Run(10, slice);
            expected += 45;
            if (task == 10) std::this_thread::sleep_for(std::chrono::milliseconds(2));  // longer than the spin
        }
    }
    EXPECT_EQ(sum.load(), expected);
}

TEST(WorkerPool, AskedForMoreWorkersThanItKeepsItKeepsItsMost) {
    WorkerPool pool;
    pool.SetWorkers(1000);
    EXPECT_LE(pool.Workers(), WorkerPool::kMostWorkers);
    EXPECT_GE(WorkerPool::DefaultWorkers(), 0);
    EXPECT_LE(WorkerPool::DefaultWorkers(), WorkerPool::kMostWorkers);
}

}  // namespace
}  // namespace legion
