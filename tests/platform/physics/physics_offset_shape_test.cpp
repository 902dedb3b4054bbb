#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "support/physics_fixture.h"

namespace legion {
namespace {

// A kinematic body whose one capsule sits off its origin, as a soldier's does: moved along x and
// turned about y by code every step, with a trigger on its layer so that it stays in the world.
struct OffsetWorld : test::PhysicsFixture {
    static constexpr float kSpeed = 3.0f;
    static constexpr float kTurn = 2.0f;  // radians a second
    static constexpr glm::vec3 kCenter{1.0f, 1.0f, 0.0f};

    SceneObject& ground = Ground();
    SceneObject& soldier = Object("soldier", {0.0f, 0.5f, 0.0f});
    PhysicsBody& body = Body(soldier, true);
    CollisionCapsule& capsule = soldier.AddComponent<CollisionCapsule>();
    SceneObject& far = Object("far", {0.0f, 0.0f, 60.0f});

    OffsetWorld() {
        capsule.SetRadius(0.4f);
        capsule.SetHeight(2.0f);
        capsule.SetCenter(kCenter);
        Sphere(far, 0.5f, true);
    }

    void March(int steps) {
        Transform& t = soldier.GetTransform();
        for (int i = 0; i < steps; ++i) {
            t.SetPositionAndRotation(t.Position() + glm::vec3(kSpeed * kStep, 0.0f, 0.0f),
                                     glm::angleAxis(kTurn * kStep, glm::vec3(0.0f, 1.0f, 0.0f)) * t.Rotation());
            Step();
        }
    }

    glm::vec3 CapsuleCentre() { return soldier.GetTransform().TransformPoint(kCenter); }
};

TEST(PhysicsOffsetShape, TheShapeIsWhereItsOffsetPutsItForTriggersAndQueries) {
    OffsetWorld w;
    w.March(20);
    const glm::vec3 centre = w.CapsuleCentre();
    SceneObject& onIt = w.Object("onIt", centre, true);
    w.Sphere(onIt, 0.2f, true);
    // Where the capsule would be with its offset taken unturned, or not at all.
    SceneObject& unturned = w.Object("unturned", w.soldier.GetTransform().Position() + OffsetWorld::kCenter, true);
    w.Sphere(unturned, 0.2f, true);
    w.Step();
    EXPECT_EQ(w.TakeJournal(), (std::vector<std::string>{"onIt+soldier", "soldier+onIt"}));

    CastHit hit;
    const glm::vec3 c = w.CapsuleCentre();
    ASSERT_TRUE(
        w.Physics().CastRay(c + glm::vec3(0.0f, 0.0f, -5.0f), {0.0f, 0.0f, 1.0f}, 10.0f, 1u << 0, hit, TriggerHits::Exclude));
    EXPECT_EQ(hit.collider->GetSceneObject().Name(), "soldier");
    EXPECT_NEAR(hit.distance, 4.6f, 0.02f);
}

TEST(PhysicsOffsetShape, TheBodyReportsTheSpeedOfItsOriginAndTurnedDynamicTurnsAboutItsShape) {
    OffsetWorld w;
    w.March(10);
    EXPECT_NEAR(w.body.Velocity().x, OffsetWorld::kSpeed, 1e-3f);
    EXPECT_NEAR(w.body.Velocity().z, 0.0f, 1e-3f);
    EXPECT_NEAR(w.body.AngularVelocity().y, OffsetWorld::kTurn, 1e-3f);

    const glm::vec3 before = w.soldier.GetTransform().Position();
    w.body.SetKinematic(false);
    w.body.SetAffectedByGravity(false);
    w.Step();
    // Dynamic, it turns about its shape's centre: the origin swings a little round it.
    EXPECT_NEAR(w.body.Velocity().x, OffsetWorld::kSpeed, 0.1f);
    const glm::vec3 after = w.soldier.GetTransform().Position();
    EXPECT_NEAR(after.x - before.x, OffsetWorld::kSpeed * OffsetWorld::kStep, 0.01f);
    EXPECT_NEAR(after.z - before.z, 0.0f, 0.01f);
    EXPECT_NEAR(after.y, before.y, 0.01f);
    // The centre goes straight on, step after step, at what the origin's speed and turn made it.
    const glm::vec3 c0 = w.CapsuleCentre();
    w.Step();
    const glm::vec3 c1 = w.CapsuleCentre();
    w.Step();
    const glm::vec3 c2 = w.CapsuleCentre();
    EXPECT_NEAR(glm::distance(c1 - c0, c2 - c1), 0.0f, 1e-4f);
    EXPECT_GT(glm::length(c1 - c0), 0.01f);
}

}  // namespace
}  // namespace legion
