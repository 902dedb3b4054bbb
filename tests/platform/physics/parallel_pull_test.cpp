#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "support/physics_fixture.h"

namespace legion {
namespace {

void Keep(std::vector<uint32_t>& out, const float* values, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        uint32_t bits = 0;
        std::memcpy(&bits, &values[i], sizeof bits);
        out.push_back(bits);
    }
}

// Enough bodies for the pull to be shared out, all under one turned and moved container, each with
// a child the pull moves along and two limb bodies of its own below a joint (as a fallen soldier's
// are), so that bodies stand at two depths; thrown into each other. Midway some leave the container for a
// third depth.
std::vector<uint32_t> Play(int workers) {
    test::PhysicsFixture world;
    world.engine.Workers().SetWorkers(workers);
    world.Ground();
    SceneObject& army = world.scene.CreateObject("army");
    army.GetTransform().SetPosition({3.0f, 0.5f, -2.0f});
    army.GetTransform().SetEulerAngles({0.0f, 30.0f, 0.0f});
    std::vector<SceneObject*> soldiers;
    for (int i = 0; i < 720; ++i) {
        SceneObject& soldier = army.CreateChild("soldier");
        const float x = static_cast<float>(i % 30) * 1.6f;
        const float z = static_cast<float>(i / 30) * 1.6f;
        soldier.GetTransform().SetLocalPosition({x, 1.0f + 0.01f * static_cast<float>(i % 7), z});
        world.Capsule(soldier, 0.4f, 1.8f);
        PhysicsBody& body = world.Body(soldier, false);
        body.SetFreezeRotation({true, false, true});
        body.AddForce({(i % 2 ? 1.0f : -1.0f) * 2.0f, 0.0f, static_cast<float>(i % 5) - 2.0f}, ForceKind::VelocityChange);
        soldier.CreateChild("shield").GetTransform().SetLocalPosition({0.3f, 1.0f, 0.2f});
        // Two limbs under a joint without a body: placing the soldier leaves the joint's world
        // placement stale for both.
        SceneObject& shoulders = soldier.CreateChild("shoulders");
        shoulders.GetTransform().SetLocalPosition({0.0f, 1.4f, 0.0f});
        for (const float side : {-0.55f, 0.55f}) {
            SceneObject& arm = shoulders.CreateChild(side < 0.0f ? "left" : "right");
            arm.GetTransform().SetLocalPosition({side, 0.0f, 0.0f});
            world.Sphere(arm, 0.2f, false);
            world.Body(arm, false);
        }
        soldiers.push_back(&soldier);
    }
    for (int step = 0; step < 90; ++step) {
        if (step == 45) {
            for (size_t i = 0; i < soldiers.size(); i += 9) soldiers[i]->SetParent(nullptr);
        }
        world.Step();
    }
    std::vector<uint32_t> placements;
    for (const SceneObject* soldier : soldiers) {
        const Transform& t = soldier->GetTransform();
        Keep(placements, &t.LocalPosition().x, 3);
        Keep(placements, &t.LocalRotation().x, 4);
        const Transform& shoulders = *t.Find("shoulders");
        for (const Transform* part : {t.Find("shield"), shoulders.Find("left"), shoulders.Find("right")}) {
            const glm::vec3 placed = part->Position();
            Keep(placements, &placed.x, 3);
        }
    }
    return placements;
}

TEST(ParallelPhysicsPull, BodiesEndWhereOneThreadPutsThemWithAnyNumberOfWorkers) {
    const std::vector<uint32_t> alone = Play(0);
    for (const int workers : {1, 3}) EXPECT_EQ(Play(workers), alone) << workers << " workers";
}

}  // namespace
}  // namespace legion
