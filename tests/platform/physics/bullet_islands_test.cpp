#include <gtest/gtest.h>

#include "platform/physics/bullet/bullet_simulation.h"
#include "platform/physics/physics_layers.h"
#include "platform/physics/physics_pair_filter.h"

namespace legion {
namespace {

constexpr float kStep = 0.02f;

// Bodies resting on each other form one island: they fall asleep together, and waking one wakes
// the other. The step unites islands itself, leaving out pairs nothing moves, so this must hold.
TEST(BulletIslands, ABodyRestingOnAnotherWakesWithIt) {
    PhysicsLayers layers;
    PairFilter filter{layers};
    BulletSimulation world{filter};
    auto box = [&](uint32_t collider, ProxyMotion motion, const glm::vec3& position, const glm::vec3& half) {
        // Each its own body, which the filter must know moves to let it touch.
        filter.Set(collider, {.objectKey = collider + 1, .bodyKey = collider + 1, .layer = 0, .inUse = true});
        filter.SetBodyDynamic(collider + 1, motion == ProxyMotion::Dynamic);
        ProxySetup setup;
        setup.owner = collider;
        setup.motion = motion;
        setup.mass = motion == ProxyMotion::Dynamic ? 1.0f : 0.0f;
        setup.position = position;
        ShapePart part;
        part.collider = collider;
        part.shape.kind = ColliderKind::Box;
        part.shape.halfExtents = half;
        const ShapePart parts[] = {part};
        return world.CreateProxy(setup, parts);
    };
    box(0, ProxyMotion::Static, {0.0f, -0.5f, 0.0f}, {10.0f, 0.5f, 10.0f});
    const int32_t lower = box(1, ProxyMotion::Dynamic, {0.0f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.5f});
    const int32_t upper = box(2, ProxyMotion::Dynamic, {0.0f, 1.5f, 0.0f}, {0.5f, 0.5f, 0.5f});

    int steps = 0;
    while ((!world.IsSleeping(lower) || !world.IsSleeping(upper)) && steps < 1000) {
        world.Step(kStep);
        ++steps;
    }
    ASSERT_TRUE(world.IsSleeping(lower));
    ASSERT_TRUE(world.IsSleeping(upper));

    world.AddForce(lower, ForceKind::Impulse, {0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    world.Step(kStep);
    EXPECT_FALSE(world.IsSleeping(lower));
    EXPECT_FALSE(world.IsSleeping(upper));
}

}  // namespace
}  // namespace legion
