#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/core/worker_pool.h"

namespace legion::bench {

// The run's worker count, set once by main before any benchmark runs.
inline int workers = 0;

// "--workers=N" before the benchmark's own options: the engines of the run share work out to N
// threads (default 0, every task inline), so that a run with and a run without compare side by
// side on the same binary. Taken out of argv; a bad value stops the run with a message.
inline int TakeWorkerOption(int& argc, char** argv) {
    int workers = 0;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const char* prefix = "--workers=";
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) != 0) {
            argv[kept++] = argv[i];
            continue;
        }
        const std::string value = argv[i] + std::strlen(prefix);
        char* end = nullptr;
        const long n = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || n < 0 || n > WorkerPool::kMostWorkers) {
            std::fprintf(stderr, "--workers wants a whole number from 0 to %d, not \"%s\"\n", WorkerPool::kMostWorkers,
                         value.c_str());
            std::exit(2);
        }
        workers = static_cast<int>(n);
    }
    argc = kept;
    argv[argc] = nullptr;
    return workers;
}

}  // namespace legion::bench

// BENCHMARK_MAIN with the option above, its value left in legion::bench::workers.
#define LEGION_BENCHMARK_MAIN_WITH_WORKERS()                                            \
    int main(int argc, char** argv) {                                                   \
        legion::bench::workers = legion::bench::TakeWorkerOption(argc, argv);           \
        benchmark::AddCustomContext("workers", std::to_string(legion::bench::workers)); \
        benchmark::Initialize(&argc, argv);                                             \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;               \
        benchmark::RunSpecifiedBenchmarks();                                            \
        benchmark::Shutdown();                                                          \
        return 0;                                                                       \
    }
