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
                         testing::Values(LeavingItsBody{"TurnedTrigger", [](MovedBone& w) { w.box.SetTrigger(true); }},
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

// A zone beside a visitor and a falling body: each setting changed through its component must
// reach the physics at the very next step, since nothing unchanged is read again.
struct SettingsWorld : test::PhysicsFixture {
    SceneObject& zoneObject = Object("zone", {0.0f, 10.0f, 0.0f}, false);
    CollisionSphere& zone = Sphere(zoneObject, 0.5f, true);
    SceneObject& visitor = Object("visitor", {2.0f, 10.0f, 0.0f}, false);
    PhysicsBody& visitorBody = Body(visitor, true);
    CollisionCapsule& visitorCapsule = Capsule(visitor, 0.3f, 1.0f);
    SceneObject& faller = Object("faller", {20.0f, 10.0f, 0.0f}, false);
    PhysicsBody& fallerBody = Body(faller, false);
    CollisionBox& fallerBox = Box(faller, glm::vec3(0.5f));

    bool Touching() { return Physics().AreTouching(zone, visitorCapsule); }
    float FallerHeight() const { return faller.GetTransform().Position().y; }
};

struct SettingChange {
    const char* name;
    void (*change)(SettingsWorld& w);
    bool (*took)(SettingsWorld& w, float heightBefore);
};

class SettingReachesPhysics : public testing::TestWithParam<SettingChange> {};

TEST_P(SettingReachesPhysics, AtTheNextStep) {
    SettingsWorld w;
    w.Step(3);
    ASSERT_FALSE(w.Touching());
    const float before = w.FallerHeight();
    GetParam().change(w);
    w.Step();
    EXPECT_TRUE(GetParam().took(w, before));
}

bool Touches(SettingsWorld& w, float) { return w.Touching(); }
bool FallerStill(SettingsWorld& w, float before) { return w.FallerHeight() == before; }

INSTANTIATE_TEST_SUITE_P(
    PhysicsSync, SettingReachesPhysics,
    testing::Values(SettingChange{"SphereRadius", [](SettingsWorld& w) { w.zone.SetRadius(2.0f); }, Touches},
                    SettingChange{"ColliderCenter",
                                  [](SettingsWorld& w) {
                                      w.zone.SetCenter({1.8f, 0.0f, 0.0f});
                                  },
                                  Touches},
                    SettingChange{"CapsuleRadius", [](SettingsWorld& w) { w.visitorCapsule.SetRadius(1.6f); }, Touches},
                    SettingChange{"CapsuleHeightAlongX",
                                  [](SettingsWorld& w) {
                                      w.visitorCapsule.SetAlong(Axis::X);
                                      w.visitorCapsule.SetHeight(4.0f);
                                  },
                                  Touches},
                    SettingChange{"FreezePosition",
                                  [](SettingsWorld& w) {
                                      w.fallerBody.SetFreezePosition({true, true, true});
                                      w.fallerBody.SetVelocity(glm::vec3(0.0f));
                                  },
                                  FallerStill},
                    SettingChange{"KinematicAgain", [](SettingsWorld& w) { w.fallerBody.SetKinematic(true); }, FallerStill}),
    [](const testing::TestParamInfo<SettingChange>& param) { return std::string(param.param.name); });

// Turning gravity off or damping the body fully shows in its speed at the next step.
TEST(PhysicsSync, BodySettingsReachTheNextStep) {
    SettingsWorld w;
    w.Step(5);
    w.fallerBody.SetAffectedByGravity(false);
    w.Step();
    const float speed = w.fallerBody.Velocity().y;
    w.Step(3);
    EXPECT_FLOAT_EQ(w.fallerBody.Velocity().y, speed);

    w.fallerBody.SetLinearDamping(1.0f);
    w.Step();
    EXPECT_GT(w.fallerBody.Velocity().y, speed);  // less downward speed than before
}

// A team key that makes the pair skipped takes it apart at the next step, with the exit heard.
TEST(PhysicsSync, TeamKeySettingsReachTheNextStep) {
    SettingsWorld w;
    w.zone.SetRadius(2.0f);
    w.Step();
    ASSERT_TRUE(w.Touching());
    w.zone.SetTeamKey(7);
    w.visitorCapsule.SetTeamKey(7);
    w.zone.SetSkipsOwnTeam(true);
    w.Step();
    EXPECT_FALSE(w.Touching());
}

// The hand-over reads a component's settings only after a setter or a hook told of a change:
// moving bodies and colliders every step reads none, one change reads that one component once.
TEST(PhysicsSync, ReadsOnlyTheSettingsThatChanged) {
    SettingsWorld w;
    w.Step();
    EXPECT_EQ(w.Physics().LastStepTimings().settingReads, 5u);  // every new component once
    for (int i = 0; i < 5; ++i) {
        w.visitor.GetTransform().SetPosition(w.visitor.GetTransform().Position() + glm::vec3(0.0f, 0.0f, 0.1f));
        w.zoneObject.GetTransform().SetPosition(w.zoneObject.GetTransform().Position() + glm::vec3(0.0f, 0.0f, 0.1f));
        w.Step();
        EXPECT_EQ(w.Physics().LastStepTimings().settingReads, 0u) << "step " << i;
    }
    EXPECT_LT(w.FallerHeight(), 10.0f);  // the dynamic body moved all along, and was not read

    w.zone.SetRadius(0.6f);
    w.Step();
    EXPECT_EQ(w.Physics().LastStepTimings().settingReads, 1u);
    w.fallerBody.SetAngularDamping(0.5f);
    w.fallerBox.SetSize(glm::vec3(0.6f));
    w.Step();
    EXPECT_EQ(w.Physics().LastStepTimings().settingReads, 2u);
    w.Step();
    EXPECT_EQ(w.Physics().LastStepTimings().settingReads, 0u);

    // Switching a component off and on is a change too.
    w.zone.SetEnabled(false);
    w.Step();
    w.zone.SetEnabled(true);
    w.Step();
    EXPECT_EQ(w.Physics().LastStepTimings().settingReads, 1u);
}

}  // namespace
}  // namespace legion
