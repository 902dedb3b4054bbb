/*
 * Checks how a skinned renderer is tied to its bones: swapping one skeleton for another by bone
 * name, and deriving bounds and matrices from where the bones stand. Bones are held by reference
 * in numbered slots, and mesh parts point at a slot by its index, so a swap must keep the order of
 * the slots whatever order the source has. The bounds tests compare the results with boxes whose
 * corners can be added up by hand.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/assets/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace legion {
namespace {

// A rig of named bones, each a root object of the scene.
struct BoneSwapTest : ::testing::Test {
    Engine engine;
    Scene& scene = engine.CreateScene("Test");

    // Repeated names are allowed and create separate objects, which the test of duplicate bones
    // relies on.
    std::vector<Ref<Transform>> Rig(const std::vector<std::string>& names) {
        std::vector<Ref<Transform>> bones;
        for (const std::string& name : names) bones.emplace_back(&scene.CreateObject(name).GetTransform());
        return bones;
    }
    SkinnedMeshRenderer& Skin(const std::vector<Ref<Transform>>& bones) {
        auto& skin = scene.CreateObject("skin").AddComponent<SkinnedMeshRenderer>();
        skin.bones = bones;
        return skin;
    }
};

TEST_F(BoneSwapTest, EachSlotTakesTheSourceBoneOfItsName) {
    SkinnedMeshRenderer& body = Skin(Rig({"hips", "spine", "head"}));
    const auto source = Rig({"head", "hips", "arm", "spine"});
    // The returned list holds the names that had no match, so an empty one means that all slots
    // were filled.
    EXPECT_TRUE(body.TakeBonesByName(source).empty());
    ASSERT_EQ(body.bones.size(), 3u);
    // Slots keep their own order: hips, spine and head are found at 1, 3 and 0 in the source.
    EXPECT_EQ(body.bones[0], source[1]);
    EXPECT_EQ(body.bones[1], source[3]);
    EXPECT_EQ(body.bones[2], source[0]);
}

TEST_F(BoneSwapTest, MissingNamesEmptyTheirSlotsAndComeBack) {
    SkinnedMeshRenderer& body = Skin(Rig({"hips", "tail", "head"}));
    const auto source = Rig({"hips", "head"});
    EXPECT_EQ(body.TakeBonesByName(source), (std::vector<std::string>{"tail"}));
    EXPECT_EQ(body.bones[0], source[0]);
    // A slot without a match is emptied rather than left on the old skeleton, and its name is
    // returned to the caller.
    EXPECT_FALSE(body.bones[1]);
    EXPECT_EQ(body.bones[2], source[1]);
}

TEST_F(BoneSwapTest, LaterSourceBonesOfTheSameNameWinAndEmptySourceEntriesAreSkipped) {
    SkinnedMeshRenderer& body = Skin(Rig({"hand"}));
    auto source = Rig({"hand", "hand"});
    // The source is now hand, empty, hand, so index 2 is the later of the two bones.
    source.insert(source.begin() + 1, Ref<Transform>());
    body.TakeBonesByName(source);
    EXPECT_EQ(body.bones[0], source[2]);
}

TEST_F(BoneSwapTest, EmptySlotsStayEmptyWithoutComplaint) {
    SkinnedMeshRenderer& body = Skin({Ref<Transform>()});
    // An empty slot has no bone to take a name from, so there is nothing to look up and nothing to
    // report.
    EXPECT_TRUE(body.TakeBonesByName(Rig({"hips"})).empty());
    EXPECT_FALSE(body.bones[0]);
}

TEST_F(BoneSwapTest, PartsFollowTheirBonesAndFallBackToTheRendererObject) {
    const auto bones = Rig({"left", "right"});
    MeshPart part;
    part.size = {1, 1, 1};
    // Index into the renderer's bone slots, not a reference to a transform.
    part.bone = 0;
    MeshBuilder builder;
    builder.Add(part);
    part.bone = 1;
    builder.Add(part);
    SkinnedMeshRenderer& skin = Skin(bones);
    skin.mesh = builder.Build("two boxes");
    bones[0]->SetPosition({-10, 0, 0});
    bones[1]->SetPosition({10, 0, 0});
    // Unit boxes reach 0.5 from their bones, so bones at x -10 and 10 give bounds from -10.5 to
    // 10.5.
    EXPECT_EQ(skin.WorldBounds().Min(), glm::vec3(-10.5f, -0.5f, -0.5f));
    EXPECT_EQ(skin.WorldBounds().Max(), glm::vec3(10.5f, 0.5f, 0.5f));

    skin.GetTransform().SetPosition({0, 3, 0});
    // The second box now falls back to the renderer's object at (0, 3, 0), so the top corner is
    // (0.5, 3.5, 0.5). The first box still follows its bone at x -10.
    skin.bones[1].Reset();
    EXPECT_EQ(skin.WorldBounds().Max(), glm::vec3(0.5f, 3.5f, 0.5f));
    std::vector<glm::mat4> matrices;
    skin.BoneMatrices(matrices);
    // The emptied slot still yields a matrix, so the indices held by mesh parts stay valid.
    ASSERT_EQ(matrices.size(), 2u);
    EXPECT_EQ(glm::vec3(matrices[1][3]), glm::vec3(0, 3, 0));
    // Bounds computed from ready-made matrices must agree with those the renderer works out
    // itself.
    EXPECT_EQ(skin.PosedBounds(matrices).Min(), skin.WorldBounds().Min());
    EXPECT_EQ(skin.PosedBounds(matrices).Max(), skin.WorldBounds().Max());
}

// World bounds are kept between calls: every change that moves a part must still show.
TEST_F(BoneSwapTest, KeptBoundsFollowEveryMoveAndMeshChange) {
    // The bone gets a parent so that it can move in the world without its own local position being
    // touched.
    SceneObject& holder = scene.CreateObject("holder");
    SceneObject& boneObject = holder.CreateChild("bone");
    MeshPart part;
    part.size = {1, 1, 1};
    MeshBuilder builder;
    builder.Add(part);
    SkinnedMeshRenderer& skin = Skin({Ref<Transform>(&boneObject.GetTransform())});
    skin.mesh = builder.Build("box");
    EXPECT_EQ(skin.WorldBounds().Max(), glm::vec3(0.5f));

    holder.GetTransform().SetPosition({0, 2, 0});
    EXPECT_EQ(skin.WorldBounds().Max(), glm::vec3(0.5f, 2.5f, 0.5f)) << "the bone's parent moved";
    // The skin's object is at the origin, so the holder's height of 2 no longer counts.
    skin.bones[0] = Ref<Transform>(&skin.GetTransform());
    EXPECT_EQ(skin.WorldBounds().Max(), glm::vec3(0.5f)) << "another transform in the slot";
    // A box 3 wide reaches 1.5 to each side.
    part.size = {3, 1, 1};
    MeshBuilder wider;
    wider.Add(part);
    skin.mesh = wider.Build("wide box");
    EXPECT_EQ(skin.WorldBounds().Max(), glm::vec3(1.5f, 0.5f, 0.5f)) << "another mesh";

    // The same checks for an unskinned renderer, which follows its own object: the holder's height
    // of 2 plus 0.5 gives 2.5.
    auto& plain = boneObject.AddComponent<MeshRenderer>();
    plain.mesh = skin.mesh;
    EXPECT_EQ(plain.WorldBounds().Max(), glm::vec3(1.5f, 2.5f, 0.5f));
    holder.GetTransform().SetPosition({0, 5, 0});
    EXPECT_EQ(plain.WorldBounds().Max(), glm::vec3(1.5f, 5.5f, 0.5f)) << "its object's parent moved";
    boneObject.GetTransform().SetLocalPosition({1, 0, 0});
    // The local shift of 1 plus the half width of 1.5 gives 2.5.
    EXPECT_EQ(plain.WorldBounds().Max(), glm::vec3(2.5f, 5.5f, 0.5f)) << "its object moved";
}

}  // namespace
}  // namespace legion
