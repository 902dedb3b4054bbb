// What content costs at run time: copying a template (footmen, arrows and pila are all copies),
// and reading a scene file and building it, with the sample and showcase content of assets/.

#include <string>

#include <benchmark/benchmark.h>

#include "platform/assets/asset_error.h"
#include "platform/assets/asset_library.h"
#include "platform/assets/asset_parser.h"
#include "platform/engine/engine.h"
#include "platform/assets/object_template.h"
#include "platform/core/scene.h"
#include "platform/assets/scene_director.h"
#include "platform/core/scene_object.h"

namespace legion {
namespace {

void BM_CopyTemplate(benchmark::State& state) {
    Engine engine;
    const auto banner = engine.Director().Assets().Load<ObjectTemplate>("prefabs/banner.prefab.json");
    Scene& scene = engine.CreateScene("Bench");
    SceneObject& parent = scene.CreateObject("Parent");
    for (auto _ : state) {
        SceneObject& copy = banner->CreateCopy(&parent);
        benchmark::DoNotOptimize(&copy);
        engine.DestroyNow(copy);
    }
}
BENCHMARK(BM_CopyTemplate);

void BM_ReadSampleScene(benchmark::State& state) {
    AssetLibrary assets;
    AssetErrors errors;
    std::string text;
    assets.ReadText("scenes/sample.scene.json", text, errors);
    for (auto _ : state) {
        auto file = ParseSceneText(assets, "scenes/sample.scene.json", text, errors);
        benchmark::DoNotOptimize(file.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadSampleScene);

void BM_LoadAndDestroySampleScene(benchmark::State& state) {
    Engine engine;
    for (auto _ : state) {
        Scene* scene = engine.Director().LoadNow("sample");
        engine.DestroyScene(*scene);
    }
}
BENCHMARK(BM_LoadAndDestroySampleScene);

// The engine's own components from a file: bodies and colliders, renderers, particles, a camera and
// an overlay. Its assets are loaded by the first pass and shared by the rest.
void BM_LoadAndDestroyShowcaseScene(benchmark::State& state) {
    Engine engine;
    for (auto _ : state) {
        Scene* scene = engine.Director().LoadNow("showcase");
        engine.DestroyScene(*scene);
    }
}
BENCHMARK(BM_LoadAndDestroyShowcaseScene);

}  // namespace
}  // namespace legion

BENCHMARK_MAIN();
