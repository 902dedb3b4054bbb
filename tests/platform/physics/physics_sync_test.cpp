#include <gtest/gtest.h>

#include "platform/physics/physics_cone_twist_joint.h"
#include "support/physics_fixture.h"

namespace legion {
namespace {

// A kinematic bone with its box on its own object, moved every step as the animation moves a
// living soldier's bones: physics reads none of the box's own pose while only the bone moves.
struct MovedBone : test::PhysicsFixture {
    SceneObject& bone = Object("bone", {0.0f, 2.0f, 0.0f}, false);
    PhysicsBody& boneBody = Body(bone, true);
    CollisionBox& box = Box(bone, glm::vec3(0.5f));

    void March(int steps) {
        for (int i = 0; i < steps; ++i) {
            bone.GetTransform().SetPosition(bone.GetTransform().Position() + glm::vec3(0.1f, 0.0f, 0.0f));
            Step();
        }
    }

    size_t FoundAt(const glm::vec3& at) {
        std::vector<Ref<Collider>> found;
        return Physics().FindSphereOverlaps(at, 0.1f, ~0u, found);
    }
};

struct LeavingItsBody {
    const char* name;
    void (*change)(MovedBone& w);
};

class BoneBoxLeavingItsBody : public testing::TestWithParam<LeavingItsBody> {};

// Once the box stands on its own it is placed where the bone is now, not where it last read it.
TEST_P(BoneBoxLeavingItsBody, StandsWhereTheBoneIsNow) {
    MovedBone w;
    w.March(10);
    GetParam().change(w);
    w.Step();
    const glm::vec3 now = w.bone.GetTransform().Position();
    EXPECT_EQ(w.FoundAt(now), 1u);
    EXPECT_EQ(w.FoundAt({0.0f, 2.0f, 0.0f}), 0u);
}

INSTANTIATE_TEST_SUITE_P(PhysicsSync, BoneBoxLeavingItsBody,
                         testing::Values(LeavingItsBody{"TurnedTrigger", [](MovedBone& w) { w.box.trigger = true; }},
                                         LeavingItsBody{"BodyDestroyed", [](MovedBone& w) { w.engine.DestroyNow(w.boneBody); }},
                                         LeavingItsBody{"BodyDisabled", [](MovedBone& w) { w.boneBody.SetEnabled(false); }}),
                         [](const testing::TestParamInfo<LeavingItsBody>& param) { return std::string(param.param.name); });

// A held joint is checked from the physics' own records; a new connected body must still be seen.
TEST(PhysicsSync, AJointGivenAnotherBodyFollowsThatOne) {
    test::PhysicsFixture w;
    SceneObject& ball = w.Object("ball", {0.0f, 5.0f, 0.0f}, false);
    SceneObject& first = w.Object("first", {0.0f, 6.0f, 0.0f}, false);
    SceneObject& second = w.Object("second", {2.0f, 6.0f, 0.0f}, false);
    w.Body(ball, false, false);
    PhysicsBody& firstBody = w.Body(first, true);
    PhysicsBody& secondBody = w.Body(second, true);
    for (SceneObject* o : {&ball, &first, &second}) w.Sphere(*o, 0.2f, false);
    auto& joint = ball.AddComponent<ConeTwistJoint>();
    joint.connectedBody = &firstBody;
    w.Step(5);

    joint.connectedBody = &secondBody;
    w.Step();
    for (int i = 0; i < 30; ++i) {
        second.GetTransform().SetPosition(second.GetTransform().Position() + glm::vec3(0.05f, 0.0f, 0.0f));
        w.Step();
    }
    EXPECT_GT(ball.GetTransform().Position().x, 1.0f);
}

}  // namespace
}  // namespace legion
