#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/physics/bullet/bullet_simulation.h"
#include "platform/physics/physics_layers.h"
#include "platform/physics/physics_pair_filter.h"

namespace legion {
namespace {

constexpr float kStep = 0.02f;
constexpr int kBones = 3;

// A ground and a hanging chain of three capsule bones held by cone-twist joints, kinematic as a
// living soldier's ragdoll is, and parked: either made and then parked, or made parked.
struct Ragdoll {
    PhysicsLayers layers;
    PairFilter filter{layers};
    BulletSimulation world{filter};
    int32_t bones[kBones] = {};
    JointHandle joints[kBones - 1];

    explicit Ragdoll(bool bornParked) {
        filter.Set(0, {.objectKey = 1, .layer = 0, .inUse = true});
        ShapePart ground;
        ground.collider = 0;
        ground.shape.kind = ColliderKind::Box;
        ground.shape.halfExtents = {20.0f, 0.5f, 20.0f};
        ProxySetup flat;
        flat.position = {0.0f, -0.5f, 0.0f};
        const ShapePart groundParts[] = {ground};
        world.CreateProxy(flat, groundParts);
        for (int i = 0; i < kBones; ++i) {
            const auto collider = static_cast<uint32_t>(i + 1);
            filter.Set(collider, {.objectKey = collider + 1, .bodyKey = collider, .layer = 0, .inUse = true});
            ShapePart part;
            part.collider = collider;
            part.shape.kind = ColliderKind::Capsule;
            part.shape.radius = 0.1f;
            part.shape.halfHeight = 0.2f;
            part.offset = {0.0f, -0.2f, 0.0f};  // off its origin, as a bone's capsule hangs from its joint
            ProxySetup setup;
            setup.owner = collider;
            setup.motion = ProxyMotion::Kinematic;
            setup.position = {0.1f * static_cast<float>(i), 1.6f - 0.5f * static_cast<float>(i), 0.0f};
            setup.parked = bornParked;
            const ShapePart parts[] = {part};
            bones[i] = world.CreateProxy(setup, parts);
            world.SetDamping(bones[i], 0.6f, 0.6f);
            world.SetGravityEnabled(bones[i], true);
            world.SetSolverIterations(bones[i], 4);
            world.SetRestBeforeSleep(bones[i], 0.5f);
        }
        for (int i = 0; i + 1 < kBones; ++i) {
            JointFrames frames;
            frames.positionA = {0.1f, -0.5f, 0.0f};
            joints[i] = world.CreateConeTwist(bones[i], bones[i + 1], frames, {0.5f, 0.5f, 0.3f}, false);
        }
        if (!bornParked) {
            for (int32_t bone : bones) world.SetParked(bone, true, false);
        }
    }

    // The soldier falls: every bone turns dynamic, put where it is, the first one pushed.
    void Fall() {
        for (int i = 0; i < kBones; ++i) {
            filter.SetBodyDynamic(static_cast<uint32_t>(i + 1), true);
            world.SetMotion(bones[i], ProxyMotion::Dynamic, 3.0f);
            world.SetLinearVelocity(bones[i], {1.5f, 0.0f, 0.0f});
        }
        world.AddForce(bones[0], ForceKind::Impulse, {4.0f, 2.0f, 0.0f}, glm::vec3(0.0f));
    }

    std::vector<BodyPose> Steps(int steps) {
        for (int i = 0; i < steps; ++i) world.Step(kStep);
        std::vector<BodyPose> moved;
        world.CollectMovedBodies(moved);
        return moved;
    }
};

enum class Return { Falling, LetGo, Query };

// Bullet's side of a proxy made parked is made when it first comes back, whichever way it comes,
// and from then on it moves bit for bit as one made at once and parked.
TEST(BulletBornParked, ComesBackAsOneMadeAndParkedBitForBit) {
    const struct {
        const char* name;
        Return way;
    } cases[] = {{"falling", Return::Falling}, {"let go first", Return::LetGo}, {"seen by a query first", Return::Query}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ragdoll made(false);
        Ragdoll born(true);
        for (int32_t bone : born.bones) {
            EXPECT_FALSE(born.world.IsBuilt(bone));
            EXPECT_TRUE(born.world.IsParked(bone));
            EXPECT_TRUE(made.world.IsBuilt(bone));
        }
        EXPECT_EQ(born.world.OutOfWorldCount(), made.world.OutOfWorldCount());
        EXPECT_TRUE(born.world.AreJointBodiesParked(born.joints[0]));
        for (Ragdoll* r : {&made, &born}) {
            r->Steps(5);
            if (c.way == Return::LetGo) {
                for (int32_t bone : r->bones) r->world.SetParked(bone, false, false);
            } else if (c.way == Return::Query) {
                std::vector<uint32_t> seen;
                r->world.FindSphereOverlaps({0.0f, 1.0f, 0.0f}, 2.0f, ~0u, TriggerHits::Include, seen);
                EXPECT_EQ(seen.size(), static_cast<size_t>(kBones + 1));
            }
            r->Steps(2);
            r->Fall();
        }
        for (int32_t bone : born.bones) EXPECT_TRUE(born.world.IsBuilt(bone));
        EXPECT_EQ(born.world.OutOfWorldCount(), 0u);
        const std::vector<BodyPose> first = made.Steps(1);
        ASSERT_EQ(first.size(), static_cast<size_t>(kBones));
        ASSERT_EQ(born.Steps(1).size(), first.size());
        const std::vector<BodyPose> expected = made.Steps(60);
        const std::vector<BodyPose> got = born.Steps(60);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].owner, expected[i].owner);
            EXPECT_EQ(std::memcmp(&got[i].position, &expected[i].position, sizeof(glm::vec3)), 0) << "bone " << i;
            EXPECT_EQ(std::memcmp(&got[i].rotation, &expected[i].rotation, sizeof(glm::quat)), 0) << "bone " << i;
        }
        // It fell, the way it was pushed, onto the ground and not through it.
        EXPECT_GT(got[0].position.x, 0.5f);
        EXPECT_LT(got[0].position.y, 1.0f);
        for (const BodyPose& pose : got) EXPECT_GT(pose.position.y, -0.05f);
    }
}

// Made and let go before it was ever built: nothing is left behind, and the slot serves again.
TEST(BulletBornParked, DestroyedUnbuiltWithItsJointsLeavesNothingOut) {
    Ragdoll born(true);
    for (int32_t bone : born.bones) born.world.DestroyProxy(bone);
    EXPECT_EQ(born.world.OutOfWorldCount(), 0u);
    EXPECT_FALSE(born.world.IsJointAlive(born.joints[0]));
    EXPECT_EQ(born.world.ProxyCount(), 1u);
    ProxySetup setup;
    setup.motion = ProxyMotion::Kinematic;
    ShapePart part;
    part.collider = 1;
    part.shape.radius = 0.2f;
    const ShapePart parts[] = {part};
    const int32_t again = born.world.CreateProxy(setup, parts);
    EXPECT_TRUE(born.world.IsBuilt(again));
    EXPECT_FALSE(born.world.IsParked(again));
    born.Steps(3);
}

}  // namespace
}  // namespace legion
