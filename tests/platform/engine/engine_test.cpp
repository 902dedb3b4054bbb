#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/engine.h"
#include "support/physics_fixture.h"

namespace legion {
namespace {

#if GTEST_HAS_DEATH_TEST  // not where no process can be forked (the browser build's suite)
TEST(EngineTest, OneEngineLivesAtATime) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto first = std::make_unique<Engine>();
    EXPECT_EQ(Engine::Current(), first.get());
    EXPECT_DEATH({ Engine second; }, "a second engine was made while one lives");
    EXPECT_EQ(Engine::Current(), first.get());
    first.reset();
    EXPECT_EQ(Engine::Current(), nullptr);
    Engine next;
    EXPECT_EQ(Engine::Current(), &next);
}
#endif

// The physics leaves out of the step a kinematic body that nothing can touch and does not read
// its colliders' layers again while it rests: only the engine's layer event tells it.
TEST(EngineTest, AnObjectsNewLayerReachesThePhysicsWhileItsBodyIsParked) {
    test::PhysicsFixture w;
    w.Ground().SetLayer(1);
    SceneObject& bone = w.Object("bone", {0.0f, 2.0f, 0.0f}, false);
    w.Body(bone, true);
    w.Box(bone, glm::vec3(0.5f));
    bone.SetLayer(2);
    for (int layer = 0; layer < PhysicsLayers::kCount; ++layer) w.Physics().Layers().SetCollision(2, layer, layer == 1);
    SceneObject& zone = w.Object("zone", {0.0f, 2.0f, 0.0f});
    zone.SetLayer(3);
    w.Sphere(zone, 1.0f, true);
    w.Step(10);
    ASSERT_EQ(w.Physics().LastStepTimings().parkedProxyCount, 1u);
    EXPECT_TRUE(w.TakeJournal().empty());

    bone.SetLayer(3);
    w.Step();
    EXPECT_EQ(w.Physics().LastStepTimings().parkedProxyCount, 0u);
    EXPECT_EQ(w.TakeJournal(), std::vector<std::string>{"zone+bone"});
}

}  // namespace
}  // namespace legion
