/*
 * Checks the table of collision layers by itself, without a physics world: names to numbers and
 * back, masks built from names, and the matrix of which layers collide. Valid layers are 0 to 31,
 * one bit each in a 32-bit mask; numbers outside that are refused or answered with a neutral
 * value.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/physics_layers.h"

namespace legion {
namespace {

TEST(PhysicsLayers, NamesMapBothWays) {
    PhysicsLayers layers;
    EXPECT_EQ(layers.LayerToName(0), "Default");
    EXPECT_EQ(layers.NameToLayer("Default"), 0);
    EXPECT_TRUE(layers.SetLayerName(9, "Actor"));
    EXPECT_EQ(layers.NameToLayer("Actor"), 9);
    EXPECT_EQ(layers.LayerToName(9), "Actor");
    // Names are matched by case, and -1 stands for not found.
    EXPECT_EQ(layers.NameToLayer("actor"), -1);
    EXPECT_EQ(layers.NameToLayer(""), -1);
    EXPECT_EQ(layers.LayerToName(31), "");
    EXPECT_FALSE(layers.SetLayerName(32, "Beyond"));
    EXPECT_FALSE(layers.SetLayerName(-1, "Below"));
    EXPECT_EQ(layers.LayerToName(32), "");
}

TEST(PhysicsLayers, MasksByNameSkipUnknownNames) {
    PhysicsLayers layers;
    layers.SetLayerName(9, "Actor");
    layers.SetLayerName(31, "Last");
    // Bits 0 and 9 together, 1 + 512 = 513.
    EXPECT_EQ(layers.MaskOf({"Default", "Actor"}), (1u << 0) | (1u << 9));
    EXPECT_EQ(layers.MaskOf({"Last", "Nowhere"}), 1u << 31);
    const std::vector<std::string> names{"Actor"};
    EXPECT_EQ(layers.MaskOf(names), 1u << 9);
}

TEST(PhysicsLayers, TheMatrixIsSymmetricAndCountsItsChanges) {
    PhysicsLayers layers;
    EXPECT_TRUE(layers.Collides(4, 7));
    const uint64_t before = layers.Version();
    layers.SetCollision(4, 7, false);
    EXPECT_FALSE(layers.Collides(4, 7));
    EXPECT_FALSE(layers.Collides(7, 4));
    EXPECT_EQ(layers.CollisionMask(4), kAllLayers & ~(1u << 7));
    EXPECT_GT(layers.Version(), before);
    const uint64_t after = layers.Version();
    // The same pair in the other order is already off, so the version must not move.
    layers.SetCollision(7, 4, false);
    EXPECT_EQ(layers.Version(), after);  // nothing changed
    layers.SetCollision(5, 5, false);
    EXPECT_FALSE(layers.Collides(5, 5));
    EXPECT_TRUE(layers.Collides(5, 6));
    layers.SetCollision(40, 1, false);
    // Out of range is answered with false, whereas valid pairs such as 4 and 7 start out
    // colliding.
    EXPECT_FALSE(layers.Collides(40, 1));
}

}  // namespace
}  // namespace legion
