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

// A tracked proxy keeps its speed from the way it goes while it rests; an untracked one is
// left alone, whichever it was last told, and however often it was told.
TEST(BulletDormant, OnlyAFollowedRestingProxyKeepsItsSpeed) {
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

    // Woken and put to rest again, untracked then tracked.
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

}  // namespace
}  // namespace legion
