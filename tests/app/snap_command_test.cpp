/*
 * Runs the snap command on a small scene written to a temporary asset folder, then reads the file
 * again to see what was saved. The marked crate must come down onto the slab, while its other
 * coordinates and the unmarked object stay as they were. The command answers with an exit code,
 * where 0 means success.
 */
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/snap_command.h"
#include "support/temp_assets.h"

namespace legion {
namespace {

// A ground slab with its top at y = 0, a marked crate above it inside a plain parent, and an
// unmarked one beside it.
constexpr const char* kScene = R"({
  "objects": [
    { "name": "Ground", "layer": "Ground", "transform": { "position": [0, -0.5, 0] },
      "components": [{ "type": "CollisionBox", "fields": { "size": [50, 1, 50] } }] },
    { "name": "Props", "transform": { "position": [0, 1, 0] }, "children": [
      { "name": "Marked", "transform": { "position": [2, 4, 3], "rotation": [0, 45, 0] },
        "components": [{ "type": "Snap" }] } ] },
    { "name": "Unmarked", "transform": { "position": [-2, 4, 3] } }
  ]
})";

// Reads from disk, so the checks see what the command saved. A missing or broken file makes parse
// throw, which fails the test.
nlohmann::json ReadScene(const test::TempAssets& assets) {
    std::ifstream in(assets.FilePath("scenes/props.scene.json"));
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

TEST(SnapCommand, WritesBackOnlyTheMarkedObjectsPlace) {
    test::TempAssets assets;
    assets.Write("scenes/props.scene.json", kScene);
    app::Options options;
    options.assetDir = assets.Root();
    options.snapScene = "props";
    ASSERT_EQ(app::RunSnap(options), 0);

    const nlohmann::json scene = ReadScene(assets);
    const nlohmann::json& marked = scene["objects"][1]["children"][0]["transform"];
    // The slab's top is at -0.5 + 0.5 = 0 and the crate rests 0.01 above it; less the parent's 1,
    // that is -0.99.
    EXPECT_NEAR(marked["position"][1].get<float>(), -1.0f + 0.01f, 1e-4f);  // local to its parent at y = 1
    EXPECT_NEAR(marked["position"][0].get<float>(), 2.0f, 1e-5f);
    EXPECT_NEAR(marked["rotation"][1].get<float>(), 45.0f, 1e-3f);
    // This object also starts at y = 4 above the slab, so it would have moved if the mark were
    // ignored.
    EXPECT_EQ(scene["objects"][2]["transform"]["position"], nlohmann::json::parse("[-2, 4, 3]"));
}

TEST(SnapCommand, ASceneNameThatIsAPathIsRefused) {
    test::TempAssets assets;
    app::Options options;
    options.assetDir = assets.Root();
    options.snapScene = "../props";
    EXPECT_NE(app::RunSnap(options), 0);
}

}  // namespace
}  // namespace legion
