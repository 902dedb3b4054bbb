// CPU cost of one frame in the OpenGL renderer and its draw calls: 2,000 objects made of 20
// meshes and 10 materials, on SDL's offscreen driver (a real OpenGL context, no display).
#include <benchmark/benchmark.h>

#include "offscreen_window.h"

#include <chrono>
#include <cstdlib>

#include "app/device/gl_renderer.h"
#include "app/device/window.h"
#include "platform/engine/engine.h"
#include "platform/assets/material.h"
#include "platform/assets/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/virtual_camera.h"

namespace {

using namespace legion;

// Builds the scene once, then in each iteration ticks the engine, times Render with its own clock
// and presents. Locals are destroyed in reverse order, so the engine goes first, and the renderer
// goes while its window still exists.
void RendererFrame(benchmark::State& state) {
    app::Window window;
    app::GlRenderer renderer;
    if (!bench::OpenOffscreen(state, window, renderer)) return;
    Engine engine;
    Scene& scene = engine.CreateScene("Bench");
    SceneObject& camera = scene.CreateObject("camera");
    camera.GetTransform().SetPosition({0, 30, -40});
    camera.GetTransform().LookAt({0, 0, 30});
    camera.AddComponent<VirtualCamera>();

    std::vector<std::shared_ptr<Mesh>> meshes;
    const PrimitiveShape shapes[] = {PrimitiveShape::Box, PrimitiveShape::Sphere, PrimitiveShape::Capsule,
                                     PrimitiveShape::Cylinder, PrimitiveShape::Cone};
    // Shapes repeat every 5 and sizes grow by 0.05: mesh 7 is a capsule of size 0.85.
    for (int i = 0; i < 20; ++i) meshes.push_back(MeshBuilder::Primitive(shapes[i % 5], glm::vec3(0.5f + 0.05f * i)));
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 10; ++i) {
        materials.push_back(std::make_shared<Material>());
        materials.back()->SetColor({0.1f * i, 0.5f, 1.0f - 0.1f * i, 1.0f});
    }
    for (int i = 0; i < 2000; ++i) {
        SceneObject& o = scene.CreateObject("o");
        // 40 to a row gives 50 rows, with x from -20 to 19 and z from 0 to 49.
        o.GetTransform().SetPosition({static_cast<float>(i % 40) - 20.0f, 0.0f, static_cast<float>(i / 40)});
        auto& r = o.AddComponent<MeshRenderer>();
        r.mesh = meshes[static_cast<size_t>(i) % meshes.size()];
        // 10 divides 20, so a mesh always meets the same material: objects 7 and 27 both use mesh
        // 7 and material 7. The 2,000 objects have only 20 distinct pairs.
        r.materials.push_back(materials[static_cast<size_t>(i) % materials.size()]);
    }
    // Three unmeasured frames keep work done only at the start out of the averages.
    for (int i = 0; i < 3; ++i) {
        engine.Tick(1.0f / 60.0f);
        renderer.Render(engine, window.DrawableWidth(), window.DrawableHeight());
    }
    double seconds = 0.0, prepare = 0.0;
    uint64_t frames = 0;
    for (auto _ : state) {
        engine.Tick(1.0f / 60.0f);
        // Starts after Tick and stops before Present, so neither counts in render_cpu_ms, though
        // both are in the benchmark's own frame time.
        const auto start = std::chrono::steady_clock::now();
        renderer.Render(engine, window.DrawableWidth(), window.DrawableHeight());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        prepare += renderer.PrepareSeconds();
        ++frames;
        window.Present();
    }
    // With a software driver the whole frame includes its rasterising; our own share is the prepare time.
    state.counters["render_cpu_ms"] = seconds * 1000.0 / static_cast<double>(frames);
    state.counters["prepare_ms"] = prepare * 1000.0 / static_cast<double>(frames);
    // Read once after the loop, not averaged like the two times.
    state.counters["draw_calls"] = renderer.DrawCalls();
}

BENCHMARK(RendererFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
