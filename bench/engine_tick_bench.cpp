// Cost of the frame loop itself: 1,000 objects that each carry one every-frame component.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <new>

#include "platform/engine/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace {

uint64_t allocations = 0;

class Spinner : public legion::Component {
public:
    float angle = 0.0f;

protected:
    void OnFrame() override { angle += GetEngine().GetTime().DeltaTime(); }
};

void EngineTick(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    legion::Engine engine;
    legion::Scene& scene = engine.CreateScene("Bench");
    for (int i = 0; i < count; ++i) scene.CreateObject("o").AddComponent<Spinner>();
    for (int i = 0; i < 10; ++i) engine.Tick(1.0f / 60.0f);  // past the first frames

    const uint64_t before = allocations;
    uint64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        engine.Tick(1.0f / 60.0f);
        ++frames;
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    state.counters["allocs_per_frame"] = static_cast<double>(allocations - before) / static_cast<double>(frames);
    state.counters["ns_per_component"] = ns / (static_cast<double>(frames) * count);
}

BENCHMARK(EngineTick)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

// Every heap allocation of the process passes here, so a steady frame can be shown to make none.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
