#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/physics/bullet/bullet_simulation.h"
#include "platform/physics/physics_layers.h"
#include "platform/physics/physics_pair_filter.h"

namespace legion {
namespace {

constexpr float kStep = 0.02f;
constexpr float kSpeed = 2.0f;  // along x, in units a second
constexpr float kTurn = 1.5f;   // about y, in radians a second

// One kinematic sphere, plain, a trigger, or off the proxy's origin (whose pose the world keeps
// itself), that the test moves or holds before each step.
struct KinematicWorld {
    PhysicsLayers layers;
    PairFilter filter{layers};
    BulletSimulation world{filter};
    int32_t proxy = -1;
    glm::vec3 position{0.0f};
    float angle = 0.0f;

    KinematicWorld(bool trigger, bool offset) {
        filter.Set(0, {.objectKey = 1, .layer = 0, .trigger = trigger, .inUse = true});
        ProxySetup setup;
        setup.motion = ProxyMotion::Kinematic;
        setup.trigger = trigger;
        ShapePart part;
        part.collider = 0;
        part.shape.radius = 0.5f;
        if (offset) part.offset = glm::vec3(0.0f, 1.0f, 0.0f);
        const ShapePart parts[] = {part};
        proxy = world.CreateProxy(setup, parts);
    }

    void Move(int steps, float speed, float turn, float dt = kStep) {
        for (int i = 0; i < steps; ++i) {
            position.x += speed * dt;
            angle += turn * dt;
            world.SetPose(proxy, position, glm::angleAxis(angle, glm::vec3(0.0f, 1.0f, 0.0f)));
            world.Step(dt);
        }
    }
    void Hold(int steps, float dt = kStep) {
        for (int i = 0; i < steps; ++i) world.Step(dt);
    }
    float Speed() { return world.LinearVelocity(proxy).x; }
    float Spin() { return world.AngularVelocity(proxy).y; }
};

// A kinematic proxy's velocity is the way it went in the last step: one that stops has none from
// the step after, however long it then stands, and a velocity set by hand lasts until the next
// step. The step leaves out the proxies that stood still since, so this is what must hold.
TEST(BulletKinematic, AStoppedProxyHasNoVelocityFromTheNextStepAndASetOneLastsOneStep) {
    struct Case {
        const char* name;
        bool trigger;
        bool offset;
    };
    for (const Case& c : {Case{"plain", false, false}, Case{"trigger", true, false}, Case{"offset", false, true}}) {
        SCOPED_TRACE(c.name);
        KinematicWorld w(c.trigger, c.offset);
        w.Move(3, kSpeed, kTurn);
        EXPECT_NEAR(w.Speed(), kSpeed, 1e-3f);
        EXPECT_NEAR(w.Spin(), kTurn, 1e-2f);

        w.Hold(1);
        EXPECT_NEAR(w.Speed(), 0.0f, 1e-6f);
        EXPECT_NEAR(w.Spin(), 0.0f, 1e-2f);
        w.Hold(3);
        EXPECT_NEAR(w.Speed(), 0.0f, 1e-6f);

        w.world.SetLinearVelocity(w.proxy, {5.0f, 0.0f, 0.0f});
        EXPECT_NEAR(w.Speed(), 5.0f, 1e-6f);
        w.Hold(1);
        EXPECT_NEAR(w.Speed(), 0.0f, 1e-6f);

        // A step of another length, and moving again after it.
        w.Hold(2, kStep * 0.5f);
        EXPECT_NEAR(w.Speed(), 0.0f, 1e-6f);
        w.Move(2, -kSpeed, 0.0f);
        EXPECT_NEAR(w.Speed(), -kSpeed, 1e-3f);
        w.Hold(1);
        EXPECT_NEAR(w.Speed(), 0.0f, 1e-6f);
    }
}

// A tracked proxy keeps its speed from the way it goes while it is parked; an untracked one is
// left alone, whichever it was last told, and however often it was told.
TEST(BulletParking, OnlyATrackedParkedProxyKeepsItsSpeed) {
    KinematicWorld w(false, false);
    w.world.SetParked(w.proxy, true, true);
    w.Move(3, kSpeed, 0.0f);
    EXPECT_NEAR(w.Speed(), kSpeed, 1e-3f);

    w.world.SetParked(w.proxy, true, false);
    w.world.SetParked(w.proxy, true, false);
    w.world.SetLinearVelocity(w.proxy, {0.0f, 0.0f, 0.0f});
    w.Move(3, kSpeed, 0.0f);
    EXPECT_EQ(w.Speed(), 0.0f);

    w.world.SetParked(w.proxy, true, true);
    w.Move(2, kSpeed, 0.0f);
    EXPECT_NEAR(w.Speed(), kSpeed, 1e-3f);

    // Brought back and parked again, untracked then tracked.
    w.world.SetParked(w.proxy, false, true);
    w.world.SetParked(w.proxy, true, false);
    w.world.SetLinearVelocity(w.proxy, {0.0f, 0.0f, 0.0f});
    w.Move(2, kSpeed, 0.0f);
    EXPECT_EQ(w.Speed(), 0.0f);
    w.world.SetParked(w.proxy, false, false);
    w.world.SetParked(w.proxy, true, true);
    w.Move(2, kSpeed, 0.0f);
    EXPECT_NEAR(w.Speed(), kSpeed, 1e-3f);
}

// Parking is kept by the simulation alone: a query brings a parked proxy back into the world
// without unparking it, and a joint is out of the world while either of its proxies is, whichever
// order they leave and come back in. A ball hangs by a joint from a kinematic anchor and falls
// only while the joint is out.
TEST(BulletParking, AJointIsOutWhileEitherProxyIsAndAQueryLeavesParkingAsItWas) {
    PhysicsLayers layers;
    PairFilter filter{layers};
    BulletSimulation world{filter};
    auto make = [&](uint32_t collider, ProxyMotion motion, const glm::vec3& at) {
        filter.Set(collider, {.objectKey = collider + 1, .layer = 0, .inUse = true});
        ProxySetup setup;
        setup.owner = collider;
        setup.motion = motion;
        setup.mass = motion == ProxyMotion::Dynamic ? 1.0f : 0.0f;
        setup.position = at;
        ShapePart part;
        part.collider = collider;
        part.shape.radius = 0.25f;
        const ShapePart parts[] = {part};
        return world.CreateProxy(setup, parts);
    };
    const int32_t anchor = make(0, ProxyMotion::Kinematic, {0.0f, 5.0f, 0.0f});
    const int32_t other = make(1, ProxyMotion::Kinematic, {3.0f, 5.0f, 0.0f});
    const int32_t ball = make(2, ProxyMotion::Dynamic, {0.0f, 4.0f, 0.0f});
    JointFrames hang;
    hang.positionA = {0.0f, -1.0f, 0.0f};
    const JointHandle held = world.CreateConeTwist(anchor, ball, hang, {}, false);
    const JointHandle pair = world.CreateConeTwist(anchor, other, JointFrames{}, {}, false);
    std::vector<BodyPose> moved;
    auto ballHeight = [&](int steps) {
        for (int i = 0; i < steps; ++i) world.Step(kStep);
        moved.clear();
        world.CollectMovedBodies(moved);
        for (const BodyPose& pose : moved) {
            if (pose.owner == 2) return pose.position.y;
        }
        return 4.0f;  // did not move
    };

    EXPECT_NEAR(ballHeight(30), 4.0f, 0.05f) << "held";
    world.SetParked(anchor, true, false);
    EXPECT_FALSE(world.AreJointBodiesParked(pair));
    EXPECT_LT(ballHeight(30), 3.0f) << "the joint left with the anchor";
    world.SetParked(other, true, false);
    EXPECT_TRUE(world.AreJointBodiesParked(pair));
    EXPECT_FALSE(world.AreJointBodiesParked(held)) << "a dynamic ball never parks";
    world.SetParked(ball, true, false);
    EXPECT_FALSE(world.IsParked(ball));
    EXPECT_EQ(world.OutOfWorldCount(), 2u);

    // A query that could see them brings both back into the world; they stay parked.
    std::vector<uint32_t> found;
    world.FindSphereOverlaps({1.5f, 5.0f, 0.0f}, 3.0f, ~0u, TriggerHits::Include, found);
    EXPECT_EQ(world.OutOfWorldCount(), 0u);
    EXPECT_TRUE(world.IsParked(anchor));
    EXPECT_TRUE(world.AreJointBodiesParked(pair));

    // Parked again, then the other one let go first: the pair's joint stays out until both are back.
    world.SetParked(anchor, true, false);
    world.SetParked(other, true, false);
    world.SetParked(other, false, false);
    EXPECT_FALSE(world.AreJointBodiesParked(pair));
    world.SetParked(anchor, false, false);
    EXPECT_EQ(world.OutOfWorldCount(), 0u);
    const float fallen = ballHeight(1);
    EXPECT_GT(ballHeight(60), fallen + 0.5f) << "the joint came back with the anchor and pulls the ball up";

    world.DestroyJoint(pair);
    EXPECT_FALSE(world.AreJointBodiesParked(pair));
}

}  // namespace
}  // namespace legion
