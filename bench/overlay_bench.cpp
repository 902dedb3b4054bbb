/*
 * Measures two queries on a nested UI tree: a hit test and the screen rectangle of one deeply
 * nested element. Each benchmark builds its tree once, outside the timed loop, then repeats its
 * query through the engine's overlay or through the pointer kept to the last icon. The engine is
 * never ticked, so the queries run on the tree as it was built.
 */
#include <benchmark/benchmark.h>

#include <string>

#include <glm/vec2.hpp>

#include "platform/ui/canvas.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/overlay.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_rect.h"

namespace legion {
namespace {

SceneObject& AddElement(SceneObject& parent, const std::string& name, const glm::vec2& centre, const glm::vec2& size) {
    SceneObject& o = parent.CreateChild(name);
    UiRect& rect = o.AddComponent<UiRect>();
    rect.anchorMin = rect.anchorMax = glm::vec2(0.0f);
    rect.anchoredPosition = centre;
    rect.size = size;
    o.AddComponent<Image>();
    return o;
}

// A screen far busier than the game's: panels of rows of icons, nested four deep.
struct BusyOverlay {
    Engine engine;
    // Must stay below engine: members are initialised in declaration order, and this one creates
    // its scene from it.
    SceneObject& canvasObject = engine.CreateScene("Overlay").CreateObject("Canvas");
    UiRect* deepest = nullptr;

    explicit BusyOverlay(int panels) {
        canvasObject.AddComponent<Canvas>();
        for (int p = 0; p < panels; ++p) {
            SceneObject& panel = AddElement(canvasObject, "panel", {540, 100.0f + 80.0f * p}, {1000, 60});
            for (int r = 0; r < 4; ++r) {
                SceneObject& row = AddElement(panel, "row", {500, 30}, {1000, 60});
                for (int i = 0; i < 5; ++i) {
                    SceneObject& icon = AddElement(row, "icon", {100.0f + 200.0f * i, 30}, {50, 50});
                    // Overwritten for every icon, so it ends at the last one; with no panels it
                    // stays null.
                    deepest = icon.GetComponent<UiRect>();
                }
            }
        }
    }
};

// The pointer lands on nothing, so every element is tried: the worst a press can cost.
void BM_HitTestMiss(benchmark::State& state) {
    BusyOverlay ui(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ui.engine.GetOverlay().HitTest({1, 1}));
    // One panel, 4 rows and 4 * 5 icons make 25 elements, so 20 panels count 500 items per call.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 25);
}
BENCHMARK(BM_HitTestMiss)->Arg(4)->Arg(20);

void BM_ScreenRectFourDeep(benchmark::State& state) {
    BusyOverlay ui(4);
    for (auto _ : state) benchmark::DoNotOptimize(ui.deepest->GetScreenRect());
}
BENCHMARK(BM_ScreenRectFourDeep);

}  // namespace
}  // namespace legion

BENCHMARK_MAIN();
