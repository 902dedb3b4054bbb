/*
 * Pins down the conventions of Transform and the rules of the object hierarchy: axes, Euler order,
 * world against local placement, reparenting and inherited activity. The tests build small trees
 * in a fresh scene, change one object and read the result from it or its relatives. No test ticks
 * the engine, so changes must show at once.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/engine/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace legion {
namespace {

// Compares by component, as turning through sines and cosines leaves rounding errors. Angles in
// degrees get a wider tolerance from their callers.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct TransformTest : ::testing::Test {
    Engine engine;
    Scene& scene = engine.CreateScene("Test");
};

TEST_F(TransformTest, AxesFollowTheConvention) {
    Transform& t = scene.CreateObject("a").GetTransform();
    ExpectNear(t.Forward(), {0, 0, 1});
    ExpectNear(t.Right(), {1, 0, 0});
    ExpectNear(t.Up(), {0, 1, 0});
    t.SetEulerAngles({0, 90, 0});  // turning right puts forward on +x
    ExpectNear(t.Forward(), {1, 0, 0});
    ExpectNear(t.Right(), {0, 0, -1});
}

// Quaternion products apply from right to left, so the manual one turns about z first and y last.
// q and -q are the same rotation, hence the absolute value of the dot product. ToEuler gives -90
// back as 270, and at that steep pitch, where yaw and roll turn about one axis, both are expected
// to be 0.
TEST_F(TransformTest, EulerAnglesApplyZThenXThenY) {
    const glm::vec3 angles{30, 45, 60};
    const glm::quat q = Transform::FromEuler(angles);
    const glm::quat manual = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)) *
                             glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)) *
                             glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 0, 1));
    EXPECT_NEAR(std::abs(glm::dot(q, manual)), 1.0f, 1e-5f);
    ExpectNear(Transform::ToEuler(q), angles, 1e-2f);
    ExpectNear(Transform::ToEuler(Transform::FromEuler({-90, 0, 0})), {270, 0, 0}, 1e-2f);
}

TEST_F(TransformTest, WorldPlacementComposesThroughTheHierarchy) {
    SceneObject& parent = scene.CreateObject("parent");
    SceneObject& child = parent.CreateChild("child");
    child.GetTransform().SetPosition({3, 4, 5});  // under a parent at the origin, unturned
    ExpectNear(child.GetTransform().LocalPosition(), {3, 4, 5});
    // Compared exactly: a parent that was never moved must give the identity without rounding.
    EXPECT_EQ(parent.GetTransform().WorldToLocal(), glm::mat4(1.0f));
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetEulerAngles({0, 90, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    child.GetTransform().SetLocalPosition({0, 0, 1});
    // Local (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and then moved by 10 along x.
    ExpectNear(child.GetTransform().Position(), {12, 0, 0});
    ExpectNear(child.GetTransform().Forward(), {1, 0, 0});
    child.GetTransform().SetPosition({10, 4, 0});
    // The way back: less the parent's position this is (0, 4, 0), the turn about y leaves it
    // alone, and the scale halves it.
    ExpectNear(child.GetTransform().LocalPosition(), {0, 2, 0});
    ExpectNear(parent.GetTransform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
}

TEST_F(TransformTest, ReparentingKeepsWorldPlacementUnlessAsked) {
    SceneObject& a = scene.CreateObject("a");
    SceneObject& b = scene.CreateObject("b");
    a.GetTransform().SetPosition({5, 0, 0});
    a.GetTransform().SetEulerAngles({0, 180, 0});
    b.GetTransform().SetPosition({1, 2, 3});
    b.SetParent(&a);
    ExpectNear(b.GetTransform().Position(), {1, 2, 3});
    ExpectNear(b.GetTransform().Forward(), {0, 0, 1});
    EXPECT_EQ(scene.RootCount(), 1u);
    b.SetParent(nullptr, false);
    // A root has nothing between local and world space, so both positions must agree.
    ExpectNear(b.GetTransform().Position(), b.GetTransform().LocalPosition());
    EXPECT_EQ(scene.RootCount(), 2u);
}

// Accepting this would close a loop in the tree. The call leaves both parent links as they were.
TEST_F(TransformTest, ParentingUnderOwnDescendantIsRefused) {
    SceneObject& a = scene.CreateObject("a");
    SceneObject& b = a.CreateChild("b");
    a.SetParent(&b);
    EXPECT_EQ(b.Parent(), &a);
    EXPECT_EQ(a.Parent(), nullptr);
}

TEST_F(TransformTest, MovingAParentBumpsTheChildsVersion) {
    SceneObject& a = scene.CreateObject("a");
    SceneObject& b = a.CreateChild("b");
    // Read before the version is taken, so that any work a read may set off is already counted in
    // it.
    b.GetTransform().Position();
    const uint64_t before = b.GetTransform().Version();
    a.GetTransform().SetPosition({1, 0, 0});
    EXPECT_GT(b.GetTransform().Version(), before);
    ExpectNear(b.GetTransform().Position(), {1, 0, 0});
}

// o itself is never switched off; it is inactive only through its new parent.
TEST_F(TransformTest, MovingIntoAnInactiveParentDeactivates) {
    SceneObject& off = scene.CreateObject("off");
    off.SetActive(false);
    SceneObject& o = scene.CreateObject("o");
    o.SetParent(&off);
    EXPECT_FALSE(o.ActiveInHierarchy());
}

}  // namespace
}  // namespace legion
