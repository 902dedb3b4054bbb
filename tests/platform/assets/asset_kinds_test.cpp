// The asset kinds with a file format of their own: textures, sprites, materials, meshes, clips and
// controllers. What good files give, the exact message for each kind of bad value, and that
// legion --check-assets visits every kind.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <typeindex>
#include <vector>

#include "app/device/png_file.h"
#include "platform/animation/animation_controller.h"
#include "platform/assets/asset_check.h"
#include "platform/assets/asset_library.h"
#include "platform/assets/material.h"
#include "platform/assets/mesh.h"
#include "platform/animation/motion_clip.h"
#include "platform/assets/sprite.h"
#include "platform/assets/texture.h"
#include "support/temp_assets.h"

namespace legion {
namespace {

using Lines = std::vector<std::string>;

Lines Messages(const AssetErrors& errors) {
    Lines out;
    for (const AssetError& e : errors) out.push_back(e.ToString());
    return out;
}

// A folder with a 2 x 2 picture "textures/t.png" (red, green / blue, clear) and a good clip.
struct AssetKindsTest : ::testing::Test {
    test::TempAssets files;
    AssetLibrary assets{files.Root()};
    AssetErrors errors;

    AssetKindsTest() {
        const std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0};
        EXPECT_EQ(app::WritePng(files.FilePath("textures/t.png"), 2, 2, pixels), "");
        files.Write("animation/walk.clip.json",
                    R"({"length": 0.5, "events": [{"time": 0.25, "method": "OnStep", "argument": 1}]})");
    }

    template <class T>
    std::shared_ptr<const T> Load(const std::string& path) {
        auto asset = assets.Load<T>(path, errors);
        for (const AssetError& e : errors) ADD_FAILURE() << e.ToString();
        return asset;
    }
};

TEST_F(AssetKindsTest, APngIsATextureNamedByItsPath) {
    const auto texture = Load<Texture>("textures/t.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Name(), "textures/t.png");
    EXPECT_EQ(texture->Width(), 2);
    EXPECT_EQ(texture->PixelAt(1, 0), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(texture->PixelAt(1, 1), glm::vec4(0));
    EXPECT_EQ(Load<Texture>("textures/t.png"), texture);  // loaded once
}

TEST_F(AssetKindsTest, APictureLargerThanAPhoneNeedsIsRefused) {
    const std::vector<uint8_t> row(static_cast<size_t>(Texture::kMaxSide + 1) * 4, 255);
    ASSERT_EQ(app::WritePng(files.FilePath("textures/wide.png"), Texture::kMaxSide + 1, 1, row), "");
    EXPECT_EQ(assets.Load<Texture>("textures/wide.png", errors), nullptr);
    EXPECT_EQ(Messages(errors), Lines{"textures/wide.png: 4097 x 1 pixels; expected at most 4096 a side"});
}

TEST_F(AssetKindsTest, ASpriteIsARegionOfATextureItShares) {
    files.Write("sprites/icon.sprite.json", R"({"texture": "textures/t.png", "uvRect": [0, 0.5, 0.5, 1]})");
    files.Write("sprites/whole.sprite.json", R"({"name": "Whole", "texture": "textures/t.png"})");
    const auto icon = Load<Sprite>("sprites/icon.sprite.json");
    const auto whole = Load<Sprite>("sprites/whole.sprite.json");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(icon->name, "icon");
    EXPECT_EQ(icon->uvRect, glm::vec4(0, 0.5f, 0.5f, 1));
    EXPECT_EQ(whole->name, "Whole");
    EXPECT_EQ(whole->uvRect, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(icon->texture, whole->texture);
    EXPECT_EQ(icon->texture, Load<Texture>("textures/t.png"));
}

TEST_F(AssetKindsTest, AMaterialHasItsColoursTexturesOffsetsAndBlending) {
    files.Write("materials/banner.material.json", R"({
        "colors": {"_Color": [1, 0.5, 0, 1], "_EmissionColor": [0, 0, 0.25, 1]},
        "textures": {"_MainTex": "textures/t.png"},
        "textureOffsets": {"_MainTex": [0.5, 0.25]},
        "transparent": true
    })");
    files.Write("materials/plain.material.json", R"({"name": "Plain Grey", "colors": {"_Color": [0.5, 0.5, 0.5, 1]}})");
    const auto banner = Load<Material>("materials/banner.material.json");
    const auto plain = Load<Material>("materials/plain.material.json");
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(banner->Name(), "banner");
    EXPECT_EQ(banner->GetColor(), glm::vec4(1, 0.5f, 0, 1));
    EXPECT_EQ(banner->GetColor("_EmissionColor"), glm::vec4(0, 0, 0.25f, 1));
    EXPECT_EQ(banner->GetTexture(), Load<Texture>("textures/t.png"));
    EXPECT_EQ(banner->GetTextureOffset(), glm::vec2(0.5f, 0.25f));
    EXPECT_TRUE(banner->IsTransparent());
    EXPECT_EQ(plain->Name(), "Plain Grey");
    EXPECT_EQ(plain->GetTexture(), nullptr);
    EXPECT_FALSE(plain->IsTransparent());
}

TEST_F(AssetKindsTest, AMeshIsBuiltFromItsPartsOrFromOnePrimitive) {
    files.Write("meshes/unit.mesh.json", R"({"parts": [
        {"shape": "Box", "size": [1, 2, 1], "offset": [0, 1, 0], "color": [1, 0, 0, 1]},
        {"shape": "Sphere", "size": [0.5, 0.5, 0.5], "offset": [0, 0.25, 0], "bone": 2, "segments": 8}
    ]})");
    files.Write("meshes/floor.mesh.json", R"({"name": "Floor", "shape": "Plane", "size": [10, 1, 4]})");
    const auto unit = Load<Mesh>("meshes/unit.mesh.json");
    const auto floor = Load<Mesh>("meshes/floor.mesh.json");
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(unit->Name(), "unit");
    EXPECT_EQ(unit->BoneCount(), 3u);
    EXPECT_EQ(unit->BoneBounds(0).Size(), glm::vec3(1, 2, 1));
    EXPECT_EQ(unit->BoneBounds(0).Min(), glm::vec3(-0.5f, 0, -0.5f));
    EXPECT_NEAR(unit->BoneBounds(2).Size().y, 0.5f, 1e-5f);
    EXPECT_EQ(unit->Colors().front(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(floor->Name(), "Floor");
    EXPECT_EQ(floor->GetBounds().Size(), glm::vec3(10, 0, 4));
}

TEST_F(AssetKindsTest, AControllerSharesTheClipsItNamesWithEveryoneElse) {
    files.Write("animation/runner.controller.json", R"({"layers": [{"states": [
        {"name": "Walk", "clip": "walk.clip.json"}, {"name": "Again", "clip": "./walk.clip.json"}]}]})");
    const auto controller = Load<AnimationController>("animation/runner.controller.json");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->name, "runner");
    const auto walk = Load<MotionClip>("animation/walk.clip.json");
    EXPECT_EQ(controller->layers[0].states[0].clip, walk);
    EXPECT_EQ(controller->layers[0].states[1].clip, walk);
    EXPECT_EQ(walk->name, "walk");
    ASSERT_EQ(walk->events.size(), 1u);
    EXPECT_EQ(walk->events[0].method, "OnStep");
}

struct BadCase {
    std::string name;
    std::type_index type;
    std::string path;
    std::string text;
    Lines expected;  // every message, in order
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadAssetTest : public AssetKindsTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadAssetTest, IsRefusedWithItsExactProblem) {
    const BadCase& c = GetParam();
    files.Write(c.path, c.text);
    EXPECT_EQ(assets.LoadOfType(c.type, c.path, errors), nullptr);
    EXPECT_EQ(Messages(errors), c.expected);
}

TEST_P(BadAssetTest, IsFoundByTheAssetCheck) {
    const BadCase& c = GetParam();
    files.Write(c.path, c.text);
    const Lines found = Messages(CheckAssetFolder(files.Root()).errors);
    for (const std::string& line : c.expected) {
        EXPECT_NE(std::find(found.begin(), found.end(), line), found.end()) << line;
    }
}

const std::type_index kTexture = typeid(Texture);
const std::type_index kSprite = typeid(Sprite);
const std::type_index kMaterial = typeid(Material);
const std::type_index kMesh = typeid(Mesh);
const std::type_index kClip = typeid(MotionClip);
const std::type_index kController = typeid(AnimationController);

INSTANTIATE_TEST_SUITE_P(
    Table, BadAssetTest,
    ::testing::Values(
        BadCase{"TextureThatIsNoPicture", kTexture, "textures/bad.png", "GIF89a",
                {"textures/bad.png: not a PNG picture: unknown image type"}},
        BadCase{"SpriteWithoutTexture", kSprite, "sprites/bad.sprite.json", R"({"uvRect": [0, 0, 1, 1]})",
                {"sprites/bad.sprite.json: missing \"texture\""}},
        BadCase{"SpriteTurnedInsideOut", kSprite, "sprites/bad.sprite.json",
                R"({"texture": "textures/t.png", "uvRect": [0.5, 0, 0.25, 1]})",
                {"sprites/bad.sprite.json: uvRect: expected left < right and bottom < top, each from 0 to 1"}},
        BadCase{"SpriteOfAMissingTexture", kSprite, "sprites/bad.sprite.json", R"({"texture": "textures/gone.png"})",
                {"textures/gone.png: file not found",
                 "sprites/bad.sprite.json: texture: could not load the texture \"textures/gone.png\""}},
        BadCase{"SpriteReachingOutOfTheFolder", kSprite, "sprites/bad.sprite.json", R"({"texture": "../t.png"})",
                {"sprites/bad.sprite.json: texture: asset path \"../t.png\" goes up with \"..\"; expected a path inside the asset folder"}},
        BadCase{"MaterialColourOfThreeNumbers", kMaterial, "materials/bad.material.json",
                R"({"colors": {"_Color": [1, 0, 0]}})",
                {"materials/bad.material.json: colors[\"_Color\"]: expected an array of 4 numbers [r, g, b, a], found an array of 3"}},
        BadCase{"MaterialWithAMisspeltKey", kMaterial, "materials/bad.material.json", R"({"colours": {}})",
                {"materials/bad.material.json: unknown key \"colours\"; expected one of name, colors, textures, textureOffsets, transparent"}},
        BadCase{"MaterialTransparentAsText", kMaterial, "materials/bad.material.json", R"({"transparent": "yes"})",
                {"materials/bad.material.json: transparent: expected true or false, found the string \"yes\""}},
        BadCase{"MaterialTextureOfTheWrongKind", kMaterial, "materials/bad.material.json",
                R"({"textures": {"_MainTex": "materials/bad.material.json"}})",
                {"materials/bad.material.json: textures[\"_MainTex\"]: could not load the texture \"materials/bad.material.json\""}},
        BadCase{"MeshOfAnUnknownShape", kMesh, "meshes/bad.mesh.json", R"({"shape": "Pyramid"})",
                {"meshes/bad.mesh.json: shape: expected one of \"Box\", \"Sphere\", \"Capsule\", \"Cylinder\", \"Cone\", \"Plane\", \"Quad\", found \"Pyramid\""}},
        BadCase{"MeshTooFinelyCut", kMesh, "meshes/bad.mesh.json", R"({"parts": [{"shape": "Sphere", "segments": 1000}]})",
                {"meshes/bad.mesh.json: parts[0].segments: expected an integer from 3 to 64, found 1000"}},
        BadCase{"MeshPartWithoutShape", kMesh, "meshes/bad.mesh.json", R"({"parts": [{"shape": "Box"}, {"size": [1, 1, 1]}]})",
                {"meshes/bad.mesh.json: parts[1]: missing \"shape\""}},
        BadCase{"MeshOfPartsAndAPrimitive", kMesh, "meshes/bad.mesh.json", R"({"shape": "Box", "parts": []})",
                {"meshes/bad.mesh.json: expected either \"parts\" or the keys of a single part, not both"}},
        BadCase{"MeshWithNoParts", kMesh, "meshes/bad.mesh.json", R"({"parts": []})",
                {"meshes/bad.mesh.json: parts: expected an array of at least one part, found an empty array"}},
        BadCase{"ClipOfNoLength", kClip, "animation/bad.clip.json", R"({"length": 0})",
                {"animation/bad.clip.json: length: expected a duration above zero"}},
        BadCase{"ClipWithAMisspeltWrap", kClip, "animation/bad.clip.json", R"({"length": 1, "wrap": "pingpong"})",
                {"animation/bad.clip.json: wrap: expected \"loop\" or \"hold\""}},
        BadCase{"ControllerClipOutsideItsFolder", kController, "animation/bad.controller.json",
                R"({"layers": [{"states": [{"name": "A", "clip": "../walk.clip.json"}]}]})",
                {"animation/bad.controller.json: layers[0].states[0].clip: expected a clip file relative to the "
                 "controller's folder, inside it: \"../walk.clip.json\""}},
        BadCase{"ControllerOfAMissingClip", kController, "animation/bad.controller.json",
                R"({"layers": [{"states": [{"name": "A", "clip": "run.clip.json"}]}]})",
                {"animation/run.clip.json: file not found",
                 "animation/bad.controller.json: layers[0].states[0].clip: clip \"run.clip.json\" could not be loaded"}},
        BadCase{"ControllerWithAStrayTransition", kController, "animation/bad.controller.json",
                R"({"layers": [{"states": [{"name": "A", "clip": "walk.clip.json"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]}]})",
                {"animation/bad.controller.json: layers[0].transitions[0].to: no state named \"B\""}}),
    [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace legion
