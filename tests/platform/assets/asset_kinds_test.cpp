// The asset kinds with a file format of their own: textures, sprites, materials, meshes, clips and
// controllers. What good files give, the exact message for each kind of bad value, and that
// legion --check-assets visits every kind.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <typeindex>
#include <vector>

#include <glm/gtc/quaternion.hpp>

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

// Renders each error as its full text, so that a test can compare the whole list at once: the
// wording, the number of messages and their order.
Lines Messages(const AssetErrors& errors) {
    Lines out;
    for (const AssetError& e : errors) out.push_back(e.ToString());
    return out;
}

// A folder with a 2 x 2 picture "textures/t.png" (red, green / blue, clear) and a good clip.
struct AssetKindsTest : ::testing::Test {
    // Declared before the library, which takes its root folder from it during construction.
    test::TempAssets files;
    AssetLibrary assets{files.Root()};
    // Collects over the whole test: a second load adds to what the first one left here, so an
    // exact comparison covers every load made so far.
    AssetErrors errors;

    AssetKindsTest() {
        // Four bytes (red, green, blue, alpha) to a pixel, row by row from the first row: 2 x 2 x
        // 4 = 16 values.
        const std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0};
        // WritePng returns its problem as text, and an empty string means the picture was written.
        EXPECT_EQ(app::WritePng(files.FilePath("textures/t.png"), 2, 2, pixels), "");
        // The controller tests and several rows of the bad-file table refer to this clip, so
        // renaming it or moving it out of animation/ breaks them.
        files.Write("animation/walk.clip.json",
                    R"({"length": 0.5, "events": [{"time": 0.25, "method": "OnStep", "argument": 1}]})");
    }

    // Loads a file that ought to be good and turns every collected error into a test failure. It
    // still returns the pointer, which may be null, so callers assert on it before they read from
    // it. Tests that expect a refusal call the library directly, because their errors are the
    // result they want.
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
    // x counts along the row and y counts rows in the order they were written, so (1, 0) is the
    // second pixel, green. Bytes of 0 to 255 come back as 0 to 1.
    EXPECT_EQ(texture->PixelAt(1, 0), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(texture->PixelAt(1, 1), glm::vec4(0));
    // Compares pointers, not pixels: a second load of the same path must return the object that
    // already exists.
    EXPECT_EQ(Load<Texture>("textures/t.png"), texture);  // loaded once
}

TEST_F(AssetKindsTest, APictureLargerThanAPhoneNeedsIsRefused) {
    // One row of 4097 pixels at 4 bytes each, 16388 bytes. One pixel over the limit on a single
    // side is enough to test it, and a height of 1 keeps the picture small. The cast makes the
    // product a size_t before it is used as a length.
    const std::vector<uint8_t> row(static_cast<size_t>(Texture::kMaxSide + 1) * 4, 255);
    ASSERT_EQ(app::WritePng(files.FilePath("textures/wide.png"), Texture::kMaxSide + 1, 1, row), "");
    EXPECT_EQ(assets.Load<Texture>("textures/wide.png", errors), nullptr);
    EXPECT_EQ(Messages(errors), Lines{"textures/wide.png: 4097 x 1 pixels; expected at most 4096 a side"});
}

TEST_F(AssetKindsTest, ASpriteIsARegionOfATextureItShares) {
    // uvRect runs left, bottom, right, top, so this sprite covers u from 0 to 0.5 and v from 0.5
    // to 1, a quarter of the picture.
    files.Write("sprites/icon.sprite.json", R"({"texture": "textures/t.png", "uvRect": [0, 0.5, 0.5, 1]})");
    files.Write("sprites/whole.sprite.json", R"({"name": "Whole", "texture": "textures/t.png"})");
    const auto icon = Load<Sprite>("sprites/icon.sprite.json");
    const auto whole = Load<Sprite>("sprites/whole.sprite.json");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(whole, nullptr);
    // Without a "name" key the name is the file name with its folder and the whole ".sprite.json"
    // ending removed.
    EXPECT_EQ(icon->name, "icon");
    EXPECT_EQ(icon->uvRect, glm::vec4(0, 0.5f, 0.5f, 1));
    EXPECT_EQ(whole->name, "Whole");
    // A sprite without "uvRect" takes the whole texture.
    EXPECT_EQ(whole->uvRect, glm::vec4(0, 0, 1, 1));
    // Both sprites, and a direct load of the picture, must hold the same Texture object, so a
    // sheet cut into many sprites is held only once.
    EXPECT_EQ(icon->texture, whole->texture);
    EXPECT_EQ(icon->texture, Load<Texture>("textures/t.png"));
}

TEST_F(AssetKindsTest, AMaterialHasItsColoursTexturesOffsetsAndBlending) {
    // Sets every optional key except the name, while the plain material below sets only a name and
    // one colour. Together they show both the values read and the defaults.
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
    // Called without a property name, the getters read the main ones: "_Color" here, and
    // "_MainTex" for the texture and its offset below.
    EXPECT_EQ(banner->GetColor(), glm::vec4(1, 0.5f, 0, 1));
    EXPECT_EQ(banner->GetColor("_EmissionColor"), glm::vec4(0, 0, 0.25f, 1));
    EXPECT_EQ(banner->GetTexture(), Load<Texture>("textures/t.png"));
    EXPECT_EQ(banner->GetTextureOffset(), glm::vec2(0.5f, 0.25f));
    EXPECT_TRUE(banner->IsTransparent());
    EXPECT_EQ(plain->Name(), "Plain Grey");
    // A material without a texture is valid: the getter returns null and no error is recorded, so
    // code that draws it must expect null.
    EXPECT_EQ(plain->GetTexture(), nullptr);
    EXPECT_FALSE(plain->IsTransparent());
}

TEST_F(AssetKindsTest, AMeshIsBuiltFromItsPartsOrFromOnePrimitive) {
    // The box names no bone and so belongs to bone 0, while the sphere asks for bone 2. Nothing
    // uses bone 1.
    files.Write("meshes/unit.mesh.json", R"({"parts": [
        {"shape": "Box", "size": [1, 2, 1], "offset": [0, 1, 0], "color": [1, 0, 0, 1]},
        {"shape": "Sphere", "size": [0.5, 0.5, 0.5], "offset": [0, 0.25, 0], "bone": 2, "segments": 8}
    ]})");
    // A mesh of one part may put that part's keys at the top level instead of in a "parts" array.
    files.Write("meshes/floor.mesh.json", R"({"name": "Floor", "shape": "Plane", "size": [10, 1, 4]})");
    const auto unit = Load<Mesh>("meshes/unit.mesh.json");
    const auto floor = Load<Mesh>("meshes/floor.mesh.json");
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(unit->Name(), "unit");
    // The count is the highest bone index plus one, 2 + 1 = 3, so the unused bone 1 is counted
    // too.
    EXPECT_EQ(unit->BoneCount(), 3u);
    EXPECT_EQ(unit->BoneBounds(0).Size(), glm::vec3(1, 2, 1));
    // The offset moves the centre of the box: 1 - 2 / 2 puts its bottom at y = 0, while x and z
    // stay centred and start at -0.5.
    EXPECT_EQ(unit->BoneBounds(0).Min(), glm::vec3(-0.5f, 0, -0.5f));
    // Size is the full height of the sphere, not its radius. The tolerance allows for rounding in
    // the computed points.
    EXPECT_NEAR(unit->BoneBounds(2).Size().y, 0.5f, 1e-5f);
    EXPECT_EQ(unit->Colors().front(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(floor->Name(), "Floor");
    // A plane is flat, so the 1 given as its y size does not show in the bounds.
    EXPECT_EQ(floor->GetBounds().Size(), glm::vec3(10, 0, 4));
}

// A vertex list after a primitive: its indices count from its own first vertex, it carries
// texture coordinates and weights, and its blending vertices count in both bones' bounds.
TEST_F(AssetKindsTest, AMeshPartMayBeAVertexListWithTextureCoordinatesAndWeights) {
    // Four corners with four joints and four weights each. Corners 0 and 1 follow bone 0, corner 2
    // is shared between bones 0 and 1 with weights 1 and 3, and corner 3 follows bone 1. The box
    // in front is there so that the quad's vertices do not start at 0.
    files.Write("meshes/quad.mesh.json", R"({"parts": [
        {"shape": "Box", "size": [1, 1, 1]},
        {"positions": [0, 0, 0, 1, 0, 0, 1, 2, 0, 0, 2, 0], "texCoords": [0, 0, 1, 0, 1, 1, 0, 1],
         "colors": [1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1],
         "joints": [0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0], "weights": [1, 0, 0, 0, 1, 0, 0, 0, 1, 3, 0, 0, 1, 0, 0, 0],
         "triangles": [0, 2, 1, 0, 3, 2]}],
      "inverseBindMatrices": [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1], [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1]]})");
    const auto mesh = Load<Mesh>("meshes/quad.mesh.json");
    ASSERT_NE(mesh, nullptr);
    const size_t box = 24;  // a box's four corners a face
    // The box has 6 faces of 4 corners, 24 vertices, so the quad's own four are numbers 24 to 27
    // in the finished mesh.
    ASSERT_EQ(mesh->VertexCount(), box + 4);
    EXPECT_EQ(mesh->TriangleCount(), 12u + 2u);
    // The box's 12 triangles fill indices 0 to 35, so the quad's begin at 36. Its first two, 0 and
    // 2 in the file, must come out as 24 and 26. Left unshifted they would point into the box.
    EXPECT_EQ(mesh->Indices()[36], box + 0);
    EXPECT_EQ(mesh->Indices()[37], box + 2);
    ASSERT_TRUE(mesh->HasTexCoords());
    EXPECT_EQ(mesh->TexCoords()[0], glm::vec2(0.0f));  // the box's, which have none
    EXPECT_EQ(mesh->TexCoords()[box + 2], glm::vec2(1, 1));
    ASSERT_TRUE(mesh->HasWeights());
    EXPECT_EQ(mesh->Weights()[0], glm::vec4(0.0f));                      // the box follows its one bone
    // The file's weights 1 and 3 are divided by their sum of 4.
    EXPECT_EQ(mesh->Weights()[box + 2], glm::vec4(0.25f, 0.75f, 0, 0));  // normalised
    EXPECT_EQ(mesh->Joints()[box + 2], glm::u16vec4(0, 1, 0, 0));
    EXPECT_EQ(mesh->Colors()[box], glm::vec4(1, 0, 0, 1));
    // No normals given: each vertex takes its faces', here the quad's -z front.
    EXPECT_NEAR(mesh->Normals()[box].z, -1.0f, 1e-5f);
    EXPECT_EQ(mesh->BoneCount(), 2u);
    // The second inverse bind matrix moves y by -1. Had it been applied to the bounds, y would be
    // 1 here instead of 2.
    EXPECT_EQ(mesh->BoneBounds(1).Min(), glm::vec3(0, 2, 0));  // vertices 2 and 3 only, in the mesh's space
    EXPECT_EQ(mesh->BoneBounds(1).Max(), glm::vec3(1, 2, 0));
    ASSERT_EQ(mesh->InverseBindMatrices().size(), 2u);
    // The sixteen numbers are stored column by column and glm indexes columns first, so [3] is the
    // last four numbers of the file's list, the translation.
    EXPECT_EQ(mesh->InverseBindMatrices()[1][3], glm::vec4(0, -1, 0, 1));
}

// A clip's rotation keys may be quaternions [x, y, z, w], as an importer writes them.
TEST_F(AssetKindsTest, AClipRotationMayBeAQuaternion) {
    // The first key is a quaternion of length 2 and the second uses Euler angles, so one track
    // shows that both forms can be mixed and that length is corrected on loading.
    files.Write("animation/turn.clip.json", R"({"length": 1, "tracks": [{"path": "arm", "rotation": [
        {"time": 0, "quaternion": [0, 0, 0, 2]}, {"time": 1, "euler": [90, 0, 0]}]}]})");
    const auto clip = Load<MotionClip>("animation/turn.clip.json");
    ASSERT_NE(clip, nullptr);
    const auto& keys = clip->tracks.at(0).rotations;
    ASSERT_EQ(keys.size(), 2u);
    // The file puts w last, but glm's constructor takes it first: [0, 0, 0, 2] becomes w = 1 with
    // x, y and z at 0, which is no rotation.
    EXPECT_EQ(keys[0].value, glm::quat(1, 0, 0, 0));  // normalised
    const glm::quat half = MotionClip::Sample(keys, 0.5f);
    // Half way between no rotation and 90 degrees about x is 45 degrees. Measuring the angle
    // avoids depending on the sign of the quaternion, provided w is not negative.
    EXPECT_NEAR(glm::degrees(glm::angle(half)), 45.0f, 1e-3f);
}

TEST_F(AssetKindsTest, AControllerSharesTheClipsItNamesWithEveryoneElse) {
    // Clip paths count from the controller's own folder, so both spellings mean
    // animation/walk.clip.json. The "./" has to be removed before the library looks the path up,
    // or the second state would get a clip of its own.
    files.Write("animation/runner.controller.json", R"({"layers": [{"states": [
        {"name": "Walk", "clip": "walk.clip.json"}, {"name": "Again", "clip": "./walk.clip.json"}]}]})");
    const auto controller = Load<AnimationController>("animation/runner.controller.json");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->name, "runner");
    // Asks for the clip by its full path only after the controller has pulled it in, so the
    // matching pointers below show that both ways of loading share one store.
    const auto walk = Load<MotionClip>("animation/walk.clip.json");
    EXPECT_EQ(controller->layers[0].states[0].clip, walk);
    EXPECT_EQ(controller->layers[0].states[1].clip, walk);
    EXPECT_EQ(walk->name, "walk");
    ASSERT_EQ(walk->events.size(), 1u);
    EXPECT_EQ(walk->events[0].method, "OnStep");
}

// One bad file and everything that loading it must report. The two tests below run on each row,
// once through a direct load and once through the check of the whole folder.
struct BadCase {
    // Also becomes the end of the test's name, so it must be unique in the table and use only
    // letters, digits and underscores.
    std::string name;
    // The asset class as a runtime value, because one table holds rows for several classes and a
    // template argument could not vary from row to row.
    std::type_index type;
    std::string path;
    std::string text;
    Lines expected;  // every message, in order
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of BadCase. Without
// it, a failing case would be printed as the raw bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// Adds the parameter through WithParamInterface because AssetKindsTest is already a Test. Deriving
// from TestWithParam as well would bring in a second Test base.
class BadAssetTest : public AssetKindsTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadAssetTest, IsRefusedWithItsExactProblem) {
    const BadCase& c = GetParam();
    // Each case gets a fresh fixture and folder, so many rows can write the same path without
    // seeing one another's file.
    files.Write(c.path, c.text);
    // Whatever is wrong with the file, the caller gets null and never a half-read asset.
    EXPECT_EQ(assets.LoadOfType(c.type, c.path, errors), nullptr);
    // Compares the full list, so an extra message or a changed order fails too. The order matters
    // when a referenced file fails: its own error comes before that of the file naming it.
    EXPECT_EQ(Messages(errors), c.expected);
}

TEST_P(BadAssetTest, IsFoundByTheAssetCheck) {
    const BadCase& c = GetParam();
    files.Write(c.path, c.text);
    // Passes only the folder, not the fixture's library or its errors, so the check has to find
    // the bad file by itself.
    const Lines found = Messages(CheckAssetFolder(files.Root()).errors);
    // Looks for each expected line instead of comparing lists, so the order and any further
    // findings in the folder do not matter here.
    for (const std::string& line : c.expected) {
        EXPECT_NE(std::find(found.begin(), found.end(), line), found.end()) << line;
    }
}

// std::type_info, which typeid yields, cannot be copied into a table row; std::type_index wraps it
// in a value that can.
const std::type_index kTexture = typeid(Texture);
const std::type_index kSprite = typeid(Sprite);
const std::type_index kMaterial = typeid(Material);
const std::type_index kMesh = typeid(Mesh);
const std::type_index kClip = typeid(MotionClip);
const std::type_index kController = typeid(AnimationController);

// A row with two messages shows one fault causing another. A missing texture reports itself and
// then the sprite that wanted it, and a refused clip key is not kept, which leaves its track with
// no key at all. Numbers in the messages follow from the file: three vertices allow indices 0 to 2
// and need 3 x 3 = 9 normal values. Paths such as parts[0].triangles[2] count from zero.
INSTANTIATE_TEST_SUITE_P(
    Table, BadAssetTest,
    ::testing::Values(
        BadCase{"TextureThatIsNoPicture",
                kTexture,
                "textures/bad.png",
                "GIF89a",
                {"textures/bad.png: not a PNG picture: unknown image type"}},
        BadCase{"SpriteWithoutTexture",
                kSprite,
                "sprites/bad.sprite.json",
                R"({"uvRect": [0, 0, 1, 1]})",
                {"sprites/bad.sprite.json: missing \"texture\""}},
        BadCase{"SpriteTurnedInsideOut",
                kSprite,
                "sprites/bad.sprite.json",
                R"({"texture": "textures/t.png", "uvRect": [0.5, 0, 0.25, 1]})",
                {"sprites/bad.sprite.json: uvRect: expected left < right and bottom < top, each from 0 to 1"}},
        BadCase{"SpriteOfAMissingTexture",
                kSprite,
                "sprites/bad.sprite.json",
                R"({"texture": "textures/gone.png"})",
                {"textures/gone.png: file not found",
                 "sprites/bad.sprite.json: texture: could not load the texture \"textures/gone.png\""}},
        BadCase{"SpriteReachingOutOfTheFolder",
                kSprite,
                "sprites/bad.sprite.json",
                R"({"texture": "../t.png"})",
                {"sprites/bad.sprite.json: texture: asset path \"../t.png\" goes up with \"..\"; expected a path inside the "
                 "asset folder"}},
        BadCase{"MaterialColourOfThreeNumbers",
                kMaterial,
                "materials/bad.material.json",
                R"({"colors": {"_Color": [1, 0, 0]}})",
                {"materials/bad.material.json: colors[\"_Color\"]: expected an array of 4 numbers [r, g, b, a], found an array "
                 "of 3"}},
        BadCase{"MaterialWithAMisspeltKey",
                kMaterial,
                "materials/bad.material.json",
                R"({"colours": {}})",
                {"materials/bad.material.json: unknown key \"colours\"; expected one of name, colors, textures, "
                 "textureOffsets, transparent"}},
        BadCase{"MaterialTransparentAsText",
                kMaterial,
                "materials/bad.material.json",
                R"({"transparent": "yes"})",
                {"materials/bad.material.json: transparent: expected true or false, found the string \"yes\""}},
        BadCase{"MaterialTextureOfTheWrongKind",
                kMaterial,
                "materials/bad.material.json",
                R"({"textures": {"_MainTex": "materials/bad.material.json"}})",
                {"materials/bad.material.json: textures[\"_MainTex\"]: could not load the texture "
                 "\"materials/bad.material.json\""}},
        BadCase{"MeshOfAnUnknownShape",
                kMesh,
                "meshes/bad.mesh.json",
                R"({"shape": "Pyramid"})",
                {"meshes/bad.mesh.json: shape: expected one of \"Box\", \"Sphere\", \"Capsule\", \"Cylinder\", \"Cone\", "
                 "\"Plane\", \"Quad\", found \"Pyramid\""}},
        BadCase{"MeshTooFinelyCut",
                kMesh,
                "meshes/bad.mesh.json",
                R"({"parts": [{"shape": "Sphere", "segments": 1000}]})",
                {"meshes/bad.mesh.json: parts[0].segments: expected an integer from 3 to 64, found 1000"}},
        BadCase{"MeshPartWithoutShape",
                kMesh,
                "meshes/bad.mesh.json",
                R"({"parts": [{"shape": "Box"}, {"size": [1, 1, 1]}]})",
                {"meshes/bad.mesh.json: parts[1]: missing \"shape\""}},
        BadCase{"MeshOfPartsAndAPrimitive",
                kMesh,
                "meshes/bad.mesh.json",
                R"({"shape": "Box", "parts": []})",
                {"meshes/bad.mesh.json: expected either \"parts\" or the keys of a single part, not both"}},
        BadCase{"MeshWithNoParts",
                kMesh,
                "meshes/bad.mesh.json",
                R"({"parts": []})",
                {"meshes/bad.mesh.json: parts: expected an array of at least one part, found an empty array"}},
        BadCase{"VertexListIndexPastItsVertices",
                kMesh,
                "meshes/bad.mesh.json",
                R"({"parts": [{"positions": [0, 0, 0, 1, 0, 0, 0, 1, 0], "triangles": [0, 1, 3]}]})",
                {"meshes/bad.mesh.json: parts[0].triangles[2]: expected an integer from 0 to 2, found 3"}},
        BadCase{"VertexListWithTooFewNormals",
                kMesh,
                "meshes/bad.mesh.json",
                R"({"parts": [{"positions": [0, 0, 0, 1, 0, 0, 0, 1, 0], "normals": [0, 0, 1], "triangles": [0, 1, 2]}]})",
                {"meshes/bad.mesh.json: parts[0].normals: expected 9 numbers (3 to a vertex), found 3"}},
        BadCase{"VertexListOfTextInPositions",
                kMesh,
                "meshes/bad.mesh.json",
                R"({"parts": [{"positions": [0, 0, "x"], "triangles": [0, 0, 0]}]})",
                {"meshes/bad.mesh.json: parts[0].positions[2]: expected a finite number, found the string \"x\""}},
        BadCase{"VertexListWithJointsButNoWeights",
                kMesh,
                "meshes/bad.mesh.json",
                R"({"parts": [{"positions": [0, 0, 0, 1, 0, 0, 0, 1, 0], "joints": [0, 0, 0, 0], "triangles": [0, 1, 2]}]})",
                {"meshes/bad.mesh.json: parts[0]: \"joints\" and \"weights\" come together"}},
        BadCase{
            "VertexListWithANegativeWeight",
            kMesh,
            "meshes/bad.mesh.json",
            R"({"parts": [{"positions": [0, 0, 0], "joints": [0, 1, 0, 0], "weights": [1, -1, 0, 0], "triangles": [0, 0, 0]}]})",
            {"meshes/bad.mesh.json: parts[0].weights[0]: expected four weights of 0 or more, not all 0, for vertex 0"}},
        BadCase{"VertexListWithoutTriangles",
                kMesh,
                "meshes/bad.mesh.json",
                R"({"parts": [{"positions": [0, 0, 0]}]})",
                {"meshes/bad.mesh.json: parts[0]: missing \"triangles\""}},
        BadCase{"MeshInverseBindOfFifteenNumbers",
                kMesh,
                "meshes/bad.mesh.json",
                R"({"parts": [{"shape": "Box"}], "inverseBindMatrices": [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0]]})",
                {"meshes/bad.mesh.json: inverseBindMatrices[0]: expected an array of 16 numbers (a column-major 4x4 matrix), "
                 "found an array of 15"}},
        BadCase{
            "ClipKeyOfEulerAndQuaternion",
            kClip,
            "animation/bad.clip.json",
            R"({"length": 1, "tracks": [{"path": "a", "rotation": [{"time": 0, "euler": [0, 0, 0], "quaternion": [0, 0, 0, 1]}]}]})",
            {"animation/bad.clip.json: tracks[0].rotation[0]: expected either \"euler\" or \"quaternion\"",
             "animation/bad.clip.json: tracks[0]: a track needs at least one key"}},
        BadCase{"ClipQuaternionOfZeros",
                kClip,
                "animation/bad.clip.json",
                R"({"length": 1, "tracks": [{"path": "a", "rotation": [{"time": 0, "quaternion": [0, 0, 0, 0]}]}]})",
                {"animation/bad.clip.json: tracks[0].rotation[0].quaternion: expected four numbers [x, y, z, w] of a rotation, "
                 "not all zero",
                 "animation/bad.clip.json: tracks[0]: a track needs at least one key"}},
        BadCase{"ClipOfNoLength",
                kClip,
                "animation/bad.clip.json",
                R"({"length": 0})",
                {"animation/bad.clip.json: length: expected a duration above zero"}},
        BadCase{"ClipWithAMisspeltWrap",
                kClip,
                "animation/bad.clip.json",
                R"({"length": 1, "wrap": "pingpong"})",
                {"animation/bad.clip.json: wrap: expected \"loop\" or \"hold\""}},
        BadCase{"ControllerClipOutsideItsFolder",
                kController,
                "animation/bad.controller.json",
                R"({"layers": [{"states": [{"name": "A", "clip": "../walk.clip.json"}]}]})",
                {"animation/bad.controller.json: layers[0].states[0].clip: expected a clip file relative to the "
                 "controller's folder, inside it: \"../walk.clip.json\""}},
        BadCase{"ControllerOfAMissingClip",
                kController,
                "animation/bad.controller.json",
                R"({"layers": [{"states": [{"name": "A", "clip": "run.clip.json"}]}]})",
                {"animation/run.clip.json: file not found",
                 "animation/bad.controller.json: layers[0].states[0].clip: clip \"run.clip.json\" could not be loaded"}},
        BadCase{
            "ControllerWithAStrayTransition",
            kController,
            "animation/bad.controller.json",
            R"({"layers": [{"states": [{"name": "A", "clip": "walk.clip.json"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]}]})",
            {"animation/bad.controller.json: layers[0].transitions[0].to: no state named \"B\""}}),
    [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace legion
