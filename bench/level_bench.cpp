// The heaviest scene of the catalogue: its load (read, parse, build, first hooks) headless, and
// its drawing in the window on SDL's offscreen driver: the CPU time of the whole frame's drawing
// on the thread that draws (everything the renderer walks and batches, sprites, lines,
// particles and the overlay, and the OpenGL calls with the driver's work on that thread up to
// the buffer swap), the batching loop's share of it, and the draw calls. The heaviest scene is the largest scene file in
// assets/scenes, so that the levels count as soon as they are there.
//
//   build/release/level_bench
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "offscreen_window.h"

#include "app/device/gl_renderer.h"
#include "app/device/window.h"
#include "platform/engine/engine.h"
#include "platform/core/scene.h"
#include "platform/assets/scene_director.h"

namespace legion {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kSceneSuffix = ".scene.json";

// CPU seconds of the calling thread: the software rasteriser's own threads are left out, since
// on a phone their work is the GPU's.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string LargestScene() {
    const std::filesystem::path folder = std::filesystem::path(LEGION_ASSET_DIR) / "scenes";
    std::string best;
    std::uintmax_t bestSize = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string file = entry.path().filename().string();
        if (!entry.is_regular_file() || !file.ends_with(kSceneSuffix)) continue;
        if (entry.file_size() > bestSize) {
            bestSize = entry.file_size();
            best = file.substr(0, file.size() - std::string(kSceneSuffix).size());
        }
    }
    return best;
}

void LargestSceneLoad(benchmark::State& state) {
    const std::string name = LargestScene();
    Engine engine;
    engine.Director().ApplyProjectLayers();
    // The first load also reads the templates and assets it shares with later ones; a level
    // load in play finds them in the library, so the first one is left out.
    if (Scene* first = engine.Director().LoadNow(name)) engine.DestroyScene(*first);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Scene* scene = engine.Director().LoadNow(name);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!scene) {
            state.SkipWithError(("the scene \"" + name + "\" did not load").c_str());
            return;
        }
        engine.DestroyScene(*scene);
    }
    state.SetLabel(name);
}

void LevelDrawing(benchmark::State& state) {
    app::Window window;
    app::GlRenderer renderer;
    if (!bench::OpenOffscreen(state, window, renderer)) return;
    const std::string name = LargestScene();
    Engine engine;
    engine.Director().ApplyProjectLayers();
    if (!engine.Director().LoadNow(name)) {
        state.SkipWithError(("the scene \"" + name + "\" did not load").c_str());
        return;
    }
    for (int i = 0; i < 30; ++i) {
        engine.Tick(kFrame);
        renderer.Render(engine, window.DrawableWidth(), window.DrawableHeight());
        window.Present();
    }
    double prepare = 0.0;
    double frameCpu = 0.0;
    int mostDrawCalls = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        engine.Tick(kFrame);
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuSeconds();
        renderer.Render(engine, window.DrawableWidth(), window.DrawableHeight());
        window.Present();
        frameCpu += ThreadCpuSeconds() - cpuStart;
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        prepare += renderer.PrepareSeconds();
        mostDrawCalls = std::max(mostDrawCalls, renderer.DrawCalls());
        ++frames;
    }
    // The iteration time includes waiting for the software rasteriser; the frame's CPU on the
    // drawing thread does not.
    const double n = static_cast<double>(frames);
    state.counters["frame_cpu_ms"] = frameCpu * 1000.0 / n;
    state.counters["prepare_ms"] = prepare * 1000.0 / n;
    state.counters["draw_calls"] = mostDrawCalls;
    state.SetLabel(name);
}

BENCHMARK(LargestSceneLoad)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LevelDrawing)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace legion

BENCHMARK_MAIN();
