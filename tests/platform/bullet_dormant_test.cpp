#include <gtest/gtest.h>

#include "platform/bullet/bullet_world.h"
#include "platform/physics_layers.h"
#include "platform/physics_pair_filter.h"

namespace legion {
namespace {

constexpr float kStep = 0.02f;
constexpr float kSpeed = 2.0f;  // along x, in units a second

// A kinematic sphere put to rest, moved a step's way before each step.
struct DormantWorld {
    PhysicsLayers layers;
    PairFilter filter{layers};
    BulletWorld world{filter};
    int32_t proxy = -1;
    float x = 0.0f;

    DormantWorld() {
        filter.Set(0, {.objectKey = 1, .layer = 0, .inUse = true});
        ProxySetup setup;
        setup.motion = ProxyMotion::Kinematic;
        ShapePart part;
        part.collider = 0;
        part.shape.radius = 0.5f;
        const ShapePart parts[] = {part};
        proxy = world.CreateProxy(setup, parts);
    }

    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            x += kSpeed * kStep;
            world.SetPose(proxy, {x, 0.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            world.Step(kStep);
        }
    }
    float Speed() { return world.LinearVelocity(proxy).x; }
};

// A followed proxy keeps its speed from the way it goes while it rests; an unfollowed one is
// left alone, whichever it was last told, and however often it was told.
TEST(BulletDormant, OnlyAFollowedRestingProxyKeepsItsSpeed) {
    DormantWorld w;
    w.world.SetDormant(w.proxy, true, true);
    w.Step(3);
    EXPECT_NEAR(w.Speed(), kSpeed, 1e-3f);

    w.world.SetDormant(w.proxy, true, false);
    w.world.SetDormant(w.proxy, true, false);
    w.world.SetLinearVelocity(w.proxy, {0.0f, 0.0f, 0.0f});
    w.Step(3);
    EXPECT_EQ(w.Speed(), 0.0f);

    w.world.SetDormant(w.proxy, true, true);
    w.Step(2);
    EXPECT_NEAR(w.Speed(), kSpeed, 1e-3f);

    // Woken and put to rest again, unfollowed then followed.
    w.world.SetDormant(w.proxy, false, true);
    w.world.SetDormant(w.proxy, true, false);
    w.world.SetLinearVelocity(w.proxy, {0.0f, 0.0f, 0.0f});
    w.Step(2);
    EXPECT_EQ(w.Speed(), 0.0f);
    w.world.SetDormant(w.proxy, false, false);
    w.world.SetDormant(w.proxy, true, true);
    w.Step(2);
    EXPECT_NEAR(w.Speed(), kSpeed, 1e-3f);
}

}  // namespace
}  // namespace legion
