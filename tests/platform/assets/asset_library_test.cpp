/*
 * Checks how assets are found, shared and refused when they are loaded by path or by scene name.
 * Each test writes small JSON files to a temporary folder, points a library, a scene director or
 * the folder check at it, and compares the complete list of error texts. Good data must come back
 * as one shared object, while bad names, links and fields must give null and an exact message. The
 * folder check is held to the same wording, gathered over all the files it visits.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game_flow/level_data.h"
#include "platform/assets/asset_check.h"
#include "platform/assets/asset_library.h"
#include "platform/engine/engine.h"
#include "platform/assets/object_template.h"
#include "platform/assets/scene_director.h"
#include "support/log_capture.h"
#include "support/scene_test_types.h"
#include "support/temp_assets.h"

namespace legion {
namespace {

using Lines = std::vector<std::string>;

Lines Strings(const AssetErrors& errors) {
    Lines out;
    for (const AssetError& e : errors) out.push_back(e.ToString());
    return out;
}

// A name to refuse and the complete message it must produce, without the prefix that the log adds.
struct SceneName {
    std::string name;
    std::string error;
};

class SceneNameTest : public ::testing::TestWithParam<SceneName> {};

// Whatever the caller passes as a scene name, no file outside scenes/ is ever opened.
TEST_P(SceneNameTest, NamesThatAreNotPlainAreRefusedBeforeAnyFileIsRead) {
    test::TempAssets assets;
    // This file and the next are valid scenes at places the bad names could reach, so a name that
    // slipped through would load an object called "Stolen" instead of just failing to find a file.
    assets.Write("secret.scene.json", R"({"objects": [{"name": "Stolen"}]})");
    assets.Write("scenes/sub/inner.scene.json", R"({"objects": [{"name": "Stolen"}]})");
    Engine engine;
    engine.Director().Assets().SetRoot(assets.Root());
    LogCapture log;
    EXPECT_FALSE(engine.Director().Load(GetParam().name));
    EXPECT_FALSE(engine.Director().Unload(GetParam().name));
    AssetErrors errors;
    // LoadNow hands its error to the caller, whereas Load and Unload above return false and leave
    // the reason in the log. All three must refuse the name with the same text.
    EXPECT_EQ(engine.Director().LoadNow(GetParam().name, &errors), nullptr);
    EXPECT_EQ(Strings(errors), Lines{GetParam().error});
    // Stops the test before the two lines below index into the log. More than two lines are
    // accepted, since only the first two are compared.
    ASSERT_GE(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text, "scene not loaded: " + GetParam().error);
    EXPECT_EQ(log.Lines()[1].text, "scene not unloaded: " + GetParam().error);
    // Runs one frame so that a load wrongly left waiting would show up as a scene.
    engine.Tick(1.0f / 60.0f);
    EXPECT_TRUE(engine.Scenes().empty());
}

// The ending shared by all rows but the empty name. In a raw string the quotes and the backslash
// stand for themselves.
const std::string kPlain = R"( is not a plain name; expected a name without "/", "\", ".." or NUL)";

// The messages show unprintable characters as \x and two hex digits and double a backslash, which
// keeps each one on a single line. The row with a NUL passes the length 12 (6 + 1 + 5 characters),
// because a plain literal would end at "secret". "a..b" is refused although it names no parent
// folder: two dots anywhere are enough.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneNameTest,
    ::testing::Values(SceneName{"../secret", R"(scene name "../secret")" + kPlain},
                      SceneName{"sub/inner", R"(scene name "sub/inner")" + kPlain},
                      SceneName{"sub\\inner", R"(scene name "sub\\inner")" + kPlain},
                      SceneName{"/etc/passwd", R"(scene name "/etc/passwd")" + kPlain},
                      SceneName{"..", R"(scene name "..")" + kPlain}, SceneName{".", R"(scene name ".")" + kPlain},
                      SceneName{"a..b", R"(scene name "a..b")" + kPlain},
                      SceneName{std::string("secret\0.json", 12), R"(scene name "secret\x00.json")" + kPlain},
                      SceneName{"line\nbreak", R"(scene name "line\x0abreak")" + kPlain},
                      SceneName{"", R"(scene name "" is empty; expected the name of a file in scenes/)"}));

TEST(AssetLibraryTest, ALinkInsideTheFolderThatPointsOutOfItIsNotFollowed) {
    test::TempAssets outside;
    outside.Write("evil.prefab.json", R"({"root": {"name": "Evil"}})");
    test::TempAssets assets;
    std::filesystem::create_directories(std::filesystem::path(assets.Root()) / "prefabs");
    // The path through this link has no ".." and looks as if it stays inside the folder. Only
    // resolving it on disk shows where it leads, so a check of the text alone would let it pass.
    std::filesystem::create_directory_symlink(outside.Root(), std::filesystem::path(assets.Root()) / "prefabs" / "link");
    AssetLibrary library(assets.Root());
    AssetErrors errors;
    EXPECT_EQ(library.Load<ObjectTemplate>("prefabs/link/evil.prefab.json", errors), nullptr);
    EXPECT_EQ(Strings(errors), Lines{"prefabs/link/evil.prefab.json: resolves to a file outside the asset folder"});
}

TEST(AssetLibraryTest, DataAssetsLoadOnceAsTheirTypeAndReferToNoObjects) {
    test::TempAssets assets;
    assets.Write("prefabs/t.prefab.json", R"({"root": {"name": "T"}})");
    assets.Write("data/reward_gold.asset.json",
                 R"({"type": "TestData", "fields": {"reward": 3, "label": "gold", "spawn": "prefabs/t.prefab.json"}})");
    // Each of the next three files has one fault of its own: a reference to an object, a number
    // where a bool belongs, and a type nobody registered.
    assets.Write("data/owned.asset.json", R"({"type": "TestData", "fields": {"owner": {"ref": "x"}}})");
    assets.Write("data/level.asset.json", R"({"type": "LevelData", "fields": {"sceneName": "a", "fog": 1}})");
    assets.Write("data/odd.asset.json", R"({"type": "Mystery", "fields": {}})");
    AssetLibrary library(assets.Root());
    AssetErrors errors;

    auto gold = library.Load<test::TestData>("data/reward_gold.asset.json", errors);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->reward, 3);
    EXPECT_EQ(gold->AssetName(), "reward_gold");
    EXPECT_EQ(gold->AssetPath(), "data/reward_gold.asset.json");
    // The template named in the field is the very object that a direct load returns, not a second
    // copy.
    EXPECT_EQ(gold->spawn, library.Load<ObjectTemplate>("prefabs/t.prefab.json", errors));
    // Loading without naming a type must find the same object. The raw pointers are compared
    // because the two calls return different pointer types.
    EXPECT_EQ(library.LoadDataAsset("data/reward_gold.asset.json", errors).get(), gold.get());
    EXPECT_EQ(library.PathOf(gold.get()), "data/reward_gold.asset.json");
    // Everything up to here must load without a message, so that the exact list at the end holds
    // only the failures that follow.
    EXPECT_TRUE(errors.empty());

    EXPECT_EQ(library.Load<test::TestData>("data/owned.asset.json", errors), nullptr);
    EXPECT_EQ(library.Load<LevelData>("data/level.asset.json", errors), nullptr);
    // The same file asked for as another type is a new fault with its own message, even though its
    // first load has already failed.
    EXPECT_EQ(library.Load<test::TestData>("data/level.asset.json", errors), nullptr);
    EXPECT_EQ(library.LoadDataAsset("data/odd.asset.json", errors), nullptr);
    EXPECT_EQ(library.Load<LevelData>("data/level.asset.json", errors), nullptr);  // failed once, reported once
    // Five failed loads but four messages, in the order of the calls: the repeated LevelData
    // request adds nothing.
    EXPECT_EQ(Strings(errors), (Lines{"data/owned.asset.json: owner: a data asset cannot refer to objects; expected null",
                                      "data/level.asset.json: fog: expected true or false, found a number",
                                      R"(data/level.asset.json: type: expected a TestData asset, found "LevelData")",
                                      R"(data/odd.asset.json: type: unknown data asset type "Mystery")"}));
}

TEST(AssetLibraryTest, TheCheckReportsEveryProblemInTheFolderOnce) {
    test::TempAssets assets;
    assets.Write("prefabs/broken.prefab.json", R"({"root": {"name": "B", "active": 1}})");
    assets.Write("scenes/one.scene.json", R"({"objects": [{"template": "prefabs/broken.prefab.json"}]})");
    assets.Write("scenes/two.scene.json", R"({"objects": [{"name": "Fine"}]})");
    assets.Write("levels/l.asset.json", R"({"type": "LevelData", "fields": {"fogEnd": "far"}})");
    assets.Write("notes.txt", "not content");
    const AssetCheckReport report = CheckAssetFolder(assets.Root());
    // The four JSON files written above and project_settings.json make five; notes.txt is passed
    // over.
    EXPECT_EQ(report.filesChecked, 5u);
    // The broken prefab is reported once under its own path although a scene uses it too. The
    // scene adds only that its template could not be loaded. The expected lines are in order of
    // path, not in the order the files were written.
    EXPECT_EQ(
        Strings(report.errors),
        (Lines{R"(levels/l.asset.json: fogEnd: expected a number, found the string "far")",
               "prefabs/broken.prefab.json: root.active: expected true or false, found a number",
               R"(scenes/one.scene.json: objects[0].template: could not load the template "prefabs/broken.prefab.json")"}));
}

TEST(AssetLibraryTest, TheCheckOfAFolderWithoutSettingsSaysSo) {
    test::TempAssets assets;
    // The temporary folder comes with a settings file, so it has to be taken away for this case.
    std::filesystem::remove(std::filesystem::path(assets.Root()) / "project_settings.json");
    EXPECT_EQ(Strings(CheckAssetFolder(assets.Root()).errors), Lines{"project_settings.json: file not found"});
    // A folder that does not exist gives two messages, one for the settings that cannot be read
    // from it and one for the folder itself, which ends with the system's own error text.
    EXPECT_EQ(Strings(CheckAssetFolder(assets.Root() + "/none").errors),
              (Lines{"project_settings.json: the asset folder \"" + assets.Root() + "/none\" cannot be read",
                     "the asset folder \"" + assets.Root() + "/none\" cannot be read: No such file or directory"}));
}

}  // namespace
}  // namespace legion
