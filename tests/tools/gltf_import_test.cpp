// legion-import on a model that Blender built and exported (tools/blender/rigged_column.py, kept
// as tests/data/rigged_column.glb): what it writes loads through the game's loaders with the
// model's counts, bone tree, skin and clip, and draws; what it cannot bring over is named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <glm/gtc/quaternion.hpp>

#include "app/device/gl_renderer.h"
#include "app/device/window.h"
#include "import/gltf_importer.h"
#include "platform/assets/asset_library.h"
#include "platform/render/camera.h"
#include "platform/render/camera_rig.h"
#include "platform/animation/clip_player.h"
#include "platform/render/directional_light.h"
#include "platform/engine/engine.h"
#include "platform/assets/material.h"
#include "platform/assets/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/animation/motion_clip.h"
#include "platform/assets/object_template.h"
#include "platform/core/screen.h"
#include "platform/render/render_world.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/assets/texture.h"
#include "platform/render/virtual_camera.h"
#include "support/temp_assets.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace legion {
namespace {

// Reached from the asset folder set at build time, so the tests do not depend on the directory
// they are started in.
const std::filesystem::path kData = std::filesystem::path(LEGION_ASSET_DIR) / "../tests/data";

// Puts a newline after each line; an empty list gives empty text. It serves both failure messages
// and searches through all the notes or errors at once.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// Looks at direct children and not deeper, so callers chain it to walk down a tree. The first
// match wins, and null means there is none.
SceneObject* ChildNamed(SceneObject& parent, const std::string& name) {
    for (Transform* c : parent.GetTransform().Children()) {
        if (c->GetSceneObject().Name() == name) return &c->GetSceneObject();
    }
    return nullptr;
}

// Where a vertex of a skinned renderer's mesh is drawn, by its weights and the bones as they are.
glm::vec3 Skinned(const SkinnedMeshRenderer& r, size_t vertex) {
    // Blends the four bone matrices by the vertex's weights and applies the sum to the position
    // stored in the mesh. A corner weighted half and half on two bones therefore lands midway
    // between the places where each bone alone would put it.
    std::vector<glm::mat4> bones;
    r.BoneMatrices(bones);
    const glm::vec4 w = r.mesh->Weights()[vertex];
    const glm::u16vec4 j = r.mesh->Joints()[vertex];
    const glm::mat4 m = bones[j.x] * w.x + bones[j.y] * w.y + bones[j.z] * w.z + bones[j.w] * w.w;
    return glm::vec3(m * glm::vec4(r.mesh->Positions()[vertex], 1.0f));
}

// Allows a gap of 0.001 units, since skinning rounds, and prints both points. It uses EXPECT, so a
// loop over many corners reports all that are off.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, const std::string& what) {
    EXPECT_LT(glm::distance(a, b), 1e-3f) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") against (" << b.x << ", "
                                          << b.y << ", " << b.z << ")";
}

// Imports the model afresh for each test, as GoogleTest builds a new fixture every time. The order
// of the members matters: the folder must exist before the import writes into it, the import must
// be done before anything is loaded, and the engine must stand before its scene. Destruction runs
// the other way, so the folder goes last.
struct ImportedRig : ::testing::Test {
    test::TempAssets files;
    import::ImportResult result = import::ImportGltf(kData / "rigged_column.glb", files.Root(), "models/rig");
    AssetLibrary assets{files.Root()};
    AssetErrors errors;
    Engine engine;
    Scene& scene = engine.CreateScene("Import");

    // Loads the template the importer wrote and puts a copy in the scene. The checks are EXPECT
    // because ASSERT returns without a value and so does not compile in a function that returns a
    // reference.
    SceneObject& Copy() {
        const auto rig = assets.Load<ObjectTemplate>(result.templatePath, errors);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front().ToString());
        EXPECT_NE(rig, nullptr);
        return rig->CreateCopy(scene);
    }
};

TEST_F(ImportedRig, WritesFilesTheGameLoadsWithTheModelsCountsBonesAndPicture) {
    ASSERT_TRUE(result.errors.empty()) << Joined(result.errors);
    // Notes are apart from errors: they name what was left out of an import that otherwise worked.
    EXPECT_TRUE(result.notes.empty()) << Joined(result.notes);  // Blender wrote nothing left behind
    EXPECT_EQ(result.templatePath, "models/rig/rig.prefab.json");

    SceneObject& root = Copy();
    EXPECT_EQ(root.Name(), "rig");
    SceneObject* armature = ChildNamed(root, "Rig");
    ASSERT_NE(armature, nullptr);
    SceneObject* column = ChildNamed(*armature, "Column");
    SceneObject* lower = ChildNamed(*armature, "Lower");
    ASSERT_NE(column, nullptr);
    ASSERT_NE(lower, nullptr);
    SceneObject* upper = ChildNamed(*lower, "Upper");
    ASSERT_NE(upper, nullptr);
    // The joint between the two bones, one unit up; the tests below turn the upper half about this
    // point.
    EXPECT_EQ(upper->GetTransform().Position(), glm::vec3(0, 1, 0));

    const auto* skin = column->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    ASSERT_NE(skin->mesh, nullptr);
    // The column of the script: 36 triangles, 48 corners as Blender's exporter shares them.
    EXPECT_EQ(skin->mesh->VertexCount(), 48u);
    EXPECT_EQ(skin->mesh->TriangleCount(), 36u);
    EXPECT_TRUE(skin->mesh->HasTexCoords());
    EXPECT_TRUE(skin->mesh->HasWeights());
    // The order counts as well as the number, because the joints stored with the vertices are
    // indices into this list.
    ASSERT_EQ(skin->bones.size(), 2u);
    EXPECT_EQ(skin->BoneName(0), "Lower");
    EXPECT_EQ(skin->BoneName(1), "Upper");
    // Compared exactly, without a tolerance: the column is 0.4 wide and deep, 2 tall, and stands
    // on the origin.
    EXPECT_EQ(skin->mesh->GetBounds().Min(), glm::vec3(-0.2f, 0, -0.2f));
    EXPECT_EQ(skin->mesh->GetBounds().Max(), glm::vec3(0.2f, 2, 0.2f));

    ASSERT_EQ(skin->materials.size(), 1u);
    const auto texture = skin->materials[0]->GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 8);
    EXPECT_EQ(texture->Height(), 8);
}

// The clip "Bend": Upper at rest at 0 s, turned 90 degrees about x at 1 s, halfway between.
TEST_F(ImportedRig, TheClipKeysTheBendAndTheSkinFollowsIt) {
    ASSERT_TRUE(result.errors.empty()) << Joined(result.errors);
    const auto clip = assets.Load<MotionClip>("models/rig/Bend.clip.json", errors);
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->length, 1.0f);
    // Track paths start below the copy's root, so the root's own name "rig" is not part of them.
    const auto track = std::find_if(clip->tracks.begin(), clip->tracks.end(),
                                    [](const MotionClip::Track& t) { return t.path == "Rig/Lower/Upper"; });
    ASSERT_NE(track, clip->tracks.end());
    const glm::quat start = MotionClip::Sample(track->rotations, 0.0f);
    const glm::quat end = MotionClip::Sample(track->rotations, 1.0f);
    // Half the clip's length has to give about half the turn, 45 degrees, with a wider tolerance
    // than at the two ends.
    const glm::quat middle = MotionClip::Sample(track->rotations, 0.5f);
    EXPECT_NEAR(glm::degrees(glm::angle(start)), 0.0f, 0.01f);
    EXPECT_NEAR(glm::degrees(glm::angle(end)), 90.0f, 0.01f);
    // The sign of the axis is left open, so this check accepts a turn about +x or -x.
    EXPECT_NEAR(glm::abs(glm::axis(end).x), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::degrees(glm::angle(middle)), 45.0f, 0.5f);

    // Posed as at 1 s, a corner at the top turns about the knee at 1 m, one at the foot stays
    // and one at the knee, half on each bone, goes halfway.
    SceneObject& root = Copy();
    SceneObject& upper = *ChildNamed(*ChildNamed(*ChildNamed(root, "Rig"), "Lower"), "Upper");
    // Poses the bone by hand with the clip's last rotation. The engine is never ticked in this
    // test, so nothing plays over the pose.
    upper.GetTransform().SetLocalRotation(end);
    const auto& skin = *ChildNamed(*ChildNamed(root, "Rig"), "Column")->GetComponent<SkinnedMeshRenderer>();
    const glm::vec3 knee(0, 1, 0);
    int tops = 0, feet = 0, knees = 0;
    for (size_t v = 0; v < skin.mesh->VertexCount(); ++v) {
        const glm::vec3 p = skin.mesh->Positions()[v];
        // Where the corner would go if it followed Upper alone. For a turn about +x, the corner
        // (0.2, 2, 0.2) is (0.2, 1, 0.2) from the knee, turns to (0.2, -0.2, 1) and ends at (0.2,
        // 0.8, 1).
        const glm::vec3 turned = knee + end * (p - knee);
        // Sorts corners by their height at rest, with a small margin for rounding. Corners at
        // heights between the three bands are passed over: 16 of the 48.
        if (p.y > 1.99f) {
            ExpectNear(Skinned(skin, v), turned, "top corner " + std::to_string(v));
            ++tops;
        } else if (p.y < 0.01f) {
            ExpectNear(Skinned(skin, v), p, "foot corner " + std::to_string(v));
            ++feet;
        } else if (std::abs(p.y - 1.0f) < 0.01f) {
            // The mean of the two places, as both bones weigh 0.5. The corner (0.2, 1, 0.2) turns
            // to (0.2, 0.8, 0) about +x, so it is expected at (0.2, 0.9, 0.1).
            ExpectNear(Skinned(skin, v), (p + turned) * 0.5f, "knee corner " + std::to_string(v));
            ++knees;
        }
    }
    // The counts prove that the loop really met corners in each band; without them a mesh with
    // none there would pass.
    EXPECT_EQ(tops, 12);  // two on each of the four sides, and the cap's four
    EXPECT_EQ(feet, 12);
    // Two on each of the four sides; there is no cap at the knee.
    EXPECT_EQ(knees, 8);
}

// The software OpenGL driver keeps a few allocations to the end of the process.
struct DriverLeaksIgnored {
#if defined(__SANITIZE_ADDRESS__)
    // Leak checking is off for allocations this thread makes while the object lives. In builds
    // without the address sanitizer the struct is empty.
    DriverLeaksIgnored() { __lsan_disable(); }
    ~DriverLeaksIgnored() { __lsan_enable(); }
#endif
};

// Drawn bent, from the side: the upper storeys lie where the bend put them, textured by the
// picture's red and yellow checks, and the place they stood at rest shows the sky.
TEST_F(ImportedRig, DrawsItsCheckedPictureThroughTheRealRenderer) {
    ASSERT_TRUE(result.errors.empty()) << Joined(result.errors);
    // Declared before the window and the renderer, so it is destroyed after them and covers their
    // shutdown too. The attribute quiets the unused warning in builds where the struct does
    // nothing.
    [[maybe_unused]] DriverLeaksIgnored driverLeaks;
    // Has to be set before the window opens, since SDL picks its video driver when video starts.
    // The 1 replaces a value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    constexpr int kWidth = 200, kHeight = 300;
    app::Window window;
    // Open returns the reason for a failure, or empty text on success. A machine without OpenGL
    // skips the test rather than failing it.
    if (const std::string e = window.Open({kWidth, kHeight, false, false}); !e.empty()) {
        GTEST_SKIP() << "no OpenGL context here: " << e;
    }
    app::GlRenderer renderer;
    ASSERT_EQ(renderer.Init(), "");

    SceneObject& root = Copy();
    // Keeps the clip from posing the bones during the ticks below, which would replace the bend
    // set by hand.
    root.GetComponent<ClipPlayer>()->SetEnabled(false);
    const glm::quat bend = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    ChildNamed(*ChildNamed(*ChildNamed(root, "Rig"), "Lower"), "Upper")->GetTransform().SetLocalRotation(bend);
    SceneObject& camera = scene.CreateObject("camera");
    // The camera stands out along +x at the height it looks at. The bend about x moves the column
    // within the y-z plane, so it is seen in full from here.
    camera.GetTransform().SetPosition({3.5f, 1.2f, 0});
    camera.GetTransform().LookAt({0, 1.2f, 0});
    camera.AddComponent<VirtualCamera>();
    SceneObject& sun = scene.CreateObject("sun");
    // On the camera's side of the column, so the faces in the picture are lit; the colour counts
    // below need pixels brighter than 80.
    sun.GetTransform().SetPosition({4, 3, -2});
    sun.GetTransform().LookAt({0, 0, 0});
    sun.AddComponent<DirectionalLight>();
    // Must match the size rendered and read back, or WorldToScreen would give places that do not
    // fit the pixels.
    engine.GetScreen().SetSize(kWidth, kHeight);
    for (int i = 0; i < 3; ++i) {
        engine.Tick(1.0f / 60.0f);
        renderer.Render(engine, kWidth, kHeight);
    }
    const std::vector<uint8_t> rgba = renderer.ReadPixels(kWidth, kHeight);
    // Finds the colour drawn at a world point, which must be in view. The picture has four bytes
    // per pixel, row after row: the screen point (100, 150) starts at byte (150 * 200 + 100) * 4 =
    // 120400.
    auto at = [&](const glm::vec3& world) {
        const glm::vec3 p = engine.Cameras().Main().WorldToScreen(world);
        const size_t i = (static_cast<size_t>(p.y) * kWidth + static_cast<size_t>(p.x)) * 4;
        return glm::ivec3(rgba[i], rgba[i + 1], rgba[i + 2]);
    };
    // Sky is told by blue well above red; the red and yellow checks are both low in blue.
    auto isSky = [](const glm::ivec3& c) { return c.b > c.r + 40; };
    EXPECT_FALSE(isSky(at({0, 0.5f, 0}))) << "the lower storeys";
    // The bend takes (0, 0.6, 0) to (0, 0, 0.6), so the point looked at is (0, 1, 0.6), inside the
    // upper half as it now lies.
    EXPECT_FALSE(isSky(at(glm::vec3(0, 1, 0) + bend * glm::vec3(0, 0.6f, 0)))) << "the bent upper storeys";
    EXPECT_TRUE(isSky(at({0, 1.7f, 0}))) << "where the top stood at rest";
    int red = 0, yellow = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const int r = rgba[i], g = rgba[i + 1], b = rgba[i + 2];
        // Compares the channels by ratio, so shading matters little. (200, 40, 40) counts as red,
        // and (200, 180, 60) as yellow, since 180 is above 150 and 60 below 90. No pixel can count
        // as both: green cannot be under half of red and over three quarters of it.
        if (r > 80 && g < r / 2 && b < r / 2) ++red;
        if (r > 80 && g > r * 3 / 4 && b < g / 2) ++yellow;
    }
    EXPECT_GT(red, 100);
    EXPECT_GT(yellow, 100);
}

// A glTF written by hand with what the game has no place for: a morph target, a camera, a light.
TEST(GltfImport, NamesWhatItCannotBringOverInOneLineEach) {
    test::TempAssets files;
    // The buffer's 72 bytes are two runs of 36, three points of 12 bytes each: first the
    // triangle's corners, then the offsets of its morph target.
    files.Write("in/odd.gltf", R"({
      "asset": {"version": "2.0"},
      "extensionsUsed": ["KHR_lights_punctual"],
      "extensions": {"KHR_lights_punctual": {"lights": [{"type": "point"}]}},
      "buffers": [{"byteLength": 72, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAD8AAAAA"}],
      "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 36}],
      "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
                    {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [0, 0.5, 0]}],
      "meshes": [{"name": "Sail", "primitives": [{"attributes": {"POSITION": 0}, "targets": [{"POSITION": 1}]}]}],
      "cameras": [{"type": "perspective", "perspective": {"yfov": 1, "znear": 0.1}}],
      "nodes": [{"name": "Sail", "mesh": 0}, {"name": "Eye", "camera": 0}],
      "scenes": [{"nodes": [0, 1]}]
    })");
    const import::ImportResult result =
        import::ImportGltf(std::filesystem::path(files.Root()) / "in/odd.gltf", files.Root(), "models/odd");
    ASSERT_TRUE(result.errors.empty()) << Joined(result.errors);
    const std::string notes = Joined(result.notes);
    // The camera is expected twice, once in the count for the file and once by the node that holds
    // it. Searching the joined text leaves the order of the notes open.
    for (const char* what : {"the extension KHR_lights_punctual", "1 camera(s)", "1 light(s)",
                             "1 morph target(s) of mesh \"Sail\"", "the camera on node \"Eye\""}) {
        EXPECT_NE(notes.find(std::string("not brought over: ") + what), std::string::npos) << what << " in\n" << notes;
    }
    // The triangle itself comes over, without normals given: the loader makes them.
    AssetLibrary assets(files.Root());
    AssetErrors errors;
    const auto mesh = assets.Load<Mesh>("models/odd/Sail.mesh.json", errors);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->TriangleCount(), 1u);
    // glTF's +x, the model's left, is the game's -x.
    EXPECT_EQ(mesh->GetBounds().Min().x, -1.0f);
}

// Three kinds of damage: a binary file cut in half, text that is not JSON, and well-formed JSON
// whose data does not add up.
TEST(GltfImport, RefusesDamagedFilesNamingThem) {
    test::TempAssets files;
    std::ifstream in(kData / "rigged_column.glb", std::ios::binary);
    // Takes the whole file byte for byte. The extra parentheses keep the line from being read as a
    // function declaration.
    std::string glb((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;
    };
    // In the last case the accessor asks for three points of 12 bytes, 36 in all, from a buffer of
    // 12.
    const Case cases[] = {
        {"cut.glb", glb.substr(0, glb.size() / 2), "not a readable glTF 2.0 file"},
        {"text.gltf", "{ nothing", "not a readable glTF 2.0 file"},
        {"short.gltf", R"({"asset": {"version": "2.0"},
            "buffers": [{"byteLength": 12, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAA"}],
            "bufferViews": [{"buffer": 0, "byteLength": 12}],
            "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0,0,0], "max": [0,0,0]}],
            "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}], "nodes": [{"mesh": 0}], "scenes": [{"nodes": [0]}]})",
         "reaches past the end of its buffer"},
    };
    for (const Case& c : cases) {
        files.Write(std::string("in/") + c.name, c.bytes);
        const std::filesystem::path file = std::filesystem::path(files.Root()) / "in" / c.name;
        const import::ImportResult result = import::ImportGltf(file, files.Root(), "models/bad");
        const std::string errors = Joined(result.errors);
        // The error has to give the full path as well as the problem, so that a user who imports
        // many files can tell which one failed.
        EXPECT_NE(errors.find(file.string()), std::string::npos) << c.name << ": " << errors;
        EXPECT_NE(errors.find(c.problem), std::string::npos) << c.name << ": " << errors;
        // A refused file leaves the template path empty, so callers have no template to load by
        // mistake.
        EXPECT_TRUE(result.templatePath.empty()) << c.name;
    }
}

}  // namespace
}  // namespace legion

namespace legion {
namespace {

// Reads in binary, so line endings count in the comparison too. A file that cannot be opened reads
// as empty text.
std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The levels' crates are the model made in Blender: the shipped files are what the importer
// makes of the kept export, byte for byte, and the levels' template draws them with their picture.
TEST(GltfImport, TheShippedCratesAreTheImportOfTheKeptExport) {
    const std::filesystem::path assets(LEGION_ASSET_DIR);
    test::TempAssets files;
    // Imports to the same relative folder as the shipped files, so one path finds both copies, and
    // any path written inside the files can agree as well.
    const import::ImportResult result =
        import::ImportGltf(assets / "../tools/blender/crates.glb", files.Root(), "imported/crates");
    ASSERT_TRUE(result.errors.empty()) << Joined(result.errors);
    // An empty list would let the loop below pass without comparing anything.
    ASSERT_FALSE(result.written.empty());
    for (const std::string& path : result.written) {
        EXPECT_EQ(FileText(std::filesystem::path(files.Root()) / path), FileText(assets / path))
            << path << " differs from what legion-import writes; run make models";
    }

    // Built without the temporary folder, so the template does not come from the import just made.
    AssetLibrary library;
    AssetErrors errors;
    const auto crates = library.Load<ObjectTemplate>("prefabs/level_crates.prefab.json", errors);
    ASSERT_NE(crates, nullptr);
    Engine engine;
    SceneObject& copy = crates->CreateCopy(engine.CreateScene("Crates"));
    const auto* renderer = copy.GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->mesh, nullptr);
    EXPECT_TRUE(renderer->mesh->HasTexCoords());
    // Twelve triangles to a box, two on each of its six faces.
    EXPECT_EQ(renderer->mesh->TriangleCount(), 36u);  // three boxes
    ASSERT_FALSE(renderer->materials.empty());
    EXPECT_NE(renderer->materials[0]->GetTexture(), nullptr);
}

}  // namespace
}  // namespace legion
