/*
 * Checks copy-on-change for materials shared between renderers. Reading a slot gives whatever the
 * renderer currently holds; asking for a material to change first puts a private copy into that
 * slot, so the shared asset and the other renderers keep their look. The tests then replace slots,
 * repeat requests and ask past the end of the list to see that the copies stay matched to their
 * slots.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/render/mesh_renderer.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "support/log_capture.h"

namespace legion {
namespace {

const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kGrey{0.5f, 0.5f, 0.5f, 1};

// Two soldiers dressed from the same shared materials, as templates make them.
struct SharedMaterialTest : ::testing::Test {
    Engine engine;
    Scene& scene = engine.CreateScene("Test");
    std::shared_ptr<Material> body = std::make_shared<Material>("body");
    std::shared_ptr<Material> trim = std::make_shared<Material>("trim");
    // Both renderers are built by Dress, which reads body and trim, so those two must be declared
    // above them.
    MeshRenderer& a = Dress("a");
    MeshRenderer& b = Dress("b");

    SharedMaterialTest() {
        // The renderers already hold these materials by shared pointer, so colours set this late
        // still reach them.
        body->SetColor(kRed);
        trim->SetColor(kRed);
    }

    MeshRenderer& Dress(const std::string& name) {
        auto& r = scene.CreateObject(name).AddComponent<MeshRenderer>();
        r.materials = {body, trim};
        return r;
    }
};

TEST_F(SharedMaterialTest, ChangingOneObjectsCopyLeavesTheOthersAndTheAsset) {
    a.MaterialForChange(0).SetColor(kGrey);
    EXPECT_EQ(a.SharedMaterial(0)->GetColor(), kGrey);
    EXPECT_EQ(b.SharedMaterial(0)->GetColor(), kRed);
    EXPECT_EQ(body->GetColor(), kRed);
    // The copy keeps the name of the material it was made from.
    EXPECT_EQ(a.SharedMaterial(0)->Name(), "body");
    EXPECT_EQ(a.SharedMaterial(1), trim) << "only the changed slot is copied";
}

TEST_F(SharedMaterialTest, TheCopyIsMadeOnceAndKept) {
    const std::shared_ptr<Material> first = a.OwnMaterial(0);
    a.MaterialForChange(0).SetColor(kGrey);
    // Compares pointers: a second copy would lose changes made through the first.
    EXPECT_EQ(a.OwnMaterial(0), first);
    EXPECT_EQ(first->GetColor(), kGrey);
}

TEST_F(SharedMaterialTest, ReplacingOneSlotLeavesTheOthers) {
    const auto blue = std::make_shared<Material>("blue");
    a.MaterialForChange(0).SetColor(kGrey);
    const std::shared_ptr<Material> copy = a.SharedMaterial(0);
    a.SetMaterial(1, blue);
    ASSERT_EQ(a.materials.size(), 2u);
    EXPECT_EQ(a.SharedMaterial(0), copy);
    EXPECT_EQ(a.SharedMaterial(1), blue);
    EXPECT_EQ(b.SharedMaterial(1), trim);
}

TEST_F(SharedMaterialTest, ChangingAReplacedSlotCopiesTheNewMaterial) {
    // Makes a private copy of trim first. Replacing the slot must forget that copy, or the next
    // change would go to the old material instead of a fresh copy of blue.
    a.OwnMaterial(1);
    const auto blue = std::make_shared<Material>("blue");
    blue->SetColor({0, 0, 1, 1});
    a.SetMaterial(1, blue);
    a.MaterialForChange(1).SetColor(kGrey);
    EXPECT_EQ(a.SharedMaterial(1)->Name(), "blue");
    EXPECT_EQ(blue->GetColor(), glm::vec4(0, 0, 1, 1)) << "the newly placed asset stays untouched";
}

TEST_F(SharedMaterialTest, AskingForAMissingSlotAddsOneAndSaysSo) {
    LogCapture log;
    // The list has two slots, so asking for index 3 grows it to four: index 2 is left null, index
    // 3 gets a new material, and one warning is logged.
    Material& extra = a.MaterialForChange(3);
    extra.SetColor(kGrey);
    EXPECT_EQ(a.materials.size(), 4u);
    EXPECT_EQ(a.SharedMaterial(2), nullptr);
    EXPECT_EQ(a.SharedMaterial(3)->GetColor(), kGrey);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST(MaterialTest, PropertiesByNameWithDefaults) {
    Material m;
    // Properties that were not set read as white, a zero offset or a null texture. Offsets are
    // kept by property name, so setting one does not touch the other.
    EXPECT_EQ(m.GetColor("_EmissionColor"), glm::vec4(1.0f));
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), glm::vec2(0.0f));
    EXPECT_EQ(m.GetTexture(), nullptr);
    EXPECT_FALSE(m.IsTransparent());
    m.SetTextureOffset("_MainTex", {0.25f, 0});
    m.SetTextureOffset("_DetailTex", {0, 0.5f});
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), glm::vec2(0.25f, 0));
    EXPECT_EQ(m.GetTextureOffset("_DetailTex"), glm::vec2(0, 0.5f));
}

}  // namespace
}  // namespace legion
