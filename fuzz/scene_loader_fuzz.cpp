// libFuzzer target over the content loaders. Each input is read as a scene, a template, a data
// asset, project settings, a file of every other asset kind (materials, meshes, clips, ...) and
// an Ogg Vorbis sound. Whatever the bytes, reading reports problems and never crashes;
// what reads cleanly must build, live through a frame and be destroyed without a sanitizer report.
// Run it with scripts/fuzz-scenes SECONDS.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/assets/asset_error.h"
#include "platform/assets/asset_library.h"
#include "platform/assets/asset_load_context.h"
#include "platform/assets/asset_parser.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/assets/object_template.h"
#include "platform/assets/project_settings.h"
#include "platform/core/scene.h"
#include "platform/assets/scene_builder.h"
#include "platform/assets/scene_director.h"
#include "platform/assets/scene_plan.h"
#include "platform/reflect/type_registry.h"
#include "platform/assets/ogg_decoder.h"

namespace {

using namespace legion;

constexpr float kFrame = 1.0f / 60.0f;

// One engine for the whole run; templates referred to by path come from the real assets/.
struct Harness {
    Harness() {
        Log::SetSink([](LogLevel, std::string_view) {});
    }
    Engine engine;
    AssetLibrary& assets = engine.Director().Assets();
};

Harness& Shared() {
    static Harness harness;
    return harness;
}

void BuildScene(Harness& h, const FilePlan& file) {
    Scene& scene = h.engine.CreateScene("fuzz");
    h.engine.BeginBatch();
    SceneBuilder::BuildScene(file, scene);
    h.engine.EndBatch();
    h.engine.Tick(kFrame);
    h.engine.DestroyScene(scene);
}

void BuildTemplate(Harness& h, std::shared_ptr<const FilePlan> file) {
    const ObjectTemplate source(std::move(file), "prefabs/fuzz.prefab.json");
    Scene& scene = h.engine.CreateScene("fuzz");
    source.CreateCopy(scene);
    source.CreateCopy(scene);
    h.engine.Tick(kFrame);
    h.engine.DestroyScene(scene);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Harness& h = Shared();
    const std::string text(reinterpret_cast<const char*>(data), size);
    AssetErrors errors;
    if (auto scene = ParseSceneText(h.assets, "scenes/fuzz.scene.json", text, errors)) BuildScene(h, *scene);
    if (auto copy = ParseTemplateText(h.assets, "prefabs/fuzz.prefab.json", text, errors)) BuildTemplate(h, copy);
    ParseDataAssetText(h.assets, "data/fuzz.asset.json", text, nullptr, errors);
    ProjectSettings::Parse(text, "project_settings.json", errors);
    for (const AssetTypeInfo& kind : TypeRegistry::Shared().AssetTypes()) {
        if (!kind.load) continue;
        const std::string path = "fuzz/fuzz" + kind.suffix;
        AssetLoadContext context(h.assets, path, text, errors);
        kind.load(context);
    }
    DecodedSound sound;
    const std::string oggProblem = DecodeOgg(data, size, sound);
    size_t length = oggProblem.size() + sound.samples.size();
    for (const AssetError& e : errors) length += e.ToString().size();
    return length == static_cast<size_t>(-1) ? -1 : 0;
}
