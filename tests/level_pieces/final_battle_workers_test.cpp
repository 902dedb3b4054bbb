/*
 * Plays one seeded battle three times, with no workers, with one and with three, and requires the
 * same outcome to the last bit. Fight builds the field and both armies, lets the controller run
 * the battle, then flattens the soldiers' lives and transform trees into one list of words. The
 * run without workers is the reference that the other two are compared with.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "level_pieces/final_battle_controller.h"
#include "platform/animation/animation_system.h"
#include "platform/assets/asset_library.h"
#include "platform/assets/object_template.h"
#include "platform/assets/scene_director.h"
#include "platform/core/scene.h"
#include "platform/core/random.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_collision_box.h"
#include "platform/physics/physics_system.h"
#include "support/float_bits.h"
#include "units/unit_footman.h"

namespace legion {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Every transform below a soldier, bones and fallen limbs included, bit for bit.
void KeepTree(std::vector<uint32_t>& out, const Transform& t) {
    // Reads three floats starting at x, then four for the rotation, so x has to be the first
    // component in memory.
    test::AppendBits(out, &t.LocalPosition().x, 3);
    test::AppendBits(out, &t.LocalRotation().x, 4);
    for (const Transform* child : t.Children()) KeepTree(out, *child);
}

struct Ended {
    std::vector<uint32_t> state;  // each soldier's life and whole tree, in the order they were made
    int dead = 0;
    size_t animators = 0;
};

// The final battle as its controller sets it up (the battle benchmark's way), big enough for the
// animation to be shared out, played until soldiers have fallen.
Ended Fight(int workers) {
    constexpr int kPerSide = 270;
    Random::Shared().Seed(1);  // as the runner seeds every run
    Engine engine;
    // Set before the scene exists, so the whole battle runs with the same number of workers.
    engine.Workers().SetWorkers(workers);
    engine.Director().ApplyProjectLayers();
    Scene& scene = engine.CreateScene("Battle");
    SceneObject& ground = scene.CreateObject("Ground");
    ground.SetLayer(engine.Physics().Layers().NameToLayer("Ground"));
    auto& box = ground.AddComponent<CollisionBox>();
    box.SetSize({200.0f, 1.0f, 200.0f});
    box.SetCenter({0.0f, -0.5f, 0.0f});
    AssetLibrary& assets = engine.Director().Assets();
    const auto ours = assets.Load<ObjectTemplate>("prefabs/unit_footman.prefab.json");
    const auto theirs = assets.Load<ObjectTemplate>("prefabs/unit_footman_enemy.prefab.json");
    std::vector<UnitFootman*> legion;
    std::vector<UnitFootman*> enemies;
    // The root of 270 is about 16.4, so there are 16 columns: 16 full rows and a last one of 14
    // soldiers.
    const int columns = static_cast<int>(std::lround(std::sqrt(static_cast<double>(kPerSide))));
    auto place = [](SceneObject& soldier, glm::vec3 position, float yaw) -> UnitFootman* {
        soldier.GetTransform().SetPosition(position);
        soldier.GetTransform().SetEulerAngles({0.0f, yaw, 0.0f});
        return soldier.GetComponent<UnitFootman>();
    };
    for (int i = 0; i < kPerSide; ++i) {
        // Centres the rows on x = 0: with 16 columns x runs from 0 - 9 = -9 to 18 - 9 = 9.
        const float x = static_cast<float>(i % columns) * 1.2f - static_cast<float>(columns - 1) * 0.6f;
        const float z = static_cast<float>(i / columns) * 1.2f;
        legion.push_back(place(ours->CreateCopy(scene), {x, 0.0f, -6.0f - z}, 0.0f));
        enemies.push_back(place(theirs->CreateCopy(scene), {x, 0.0f, 6.0f + z}, 180.0f));
    }
    auto& controller = scene.CreateObject("Final Battle").AddComponent<FinalBattleController>();
    for (UnitFootman* enemy : enemies) controller.unitsEnemy.emplace_back(enemy);
    // Rounds the delay up to whole frames and adds two, so that StartBattle comes after the enemy
    // set-up delay has run out.
    const int setUpFrames = static_cast<int>(std::ceil(FinalBattleController::kEnemySetUpDelay / kFrame)) + 2;
    for (int i = 0; i < setUpFrames; ++i) engine.Tick(kFrame);
    controller.StartBattle(legion);
    // Soldiers can be destroyed during the 300 frames (five seconds) that follow, so the raw
    // pointers may dangle afterwards; the refs are taken while everyone still exists.
    const std::vector<Ref<UnitFootman>> legionRefs(legion.begin(), legion.end());
    const std::vector<Ref<UnitFootman>> enemyRefs(enemies.begin(), enemies.end());
    for (int i = 0; i < 300; ++i) engine.Tick(kFrame);
    Ended ended;
    ended.animators = engine.Animation().AnimatorCount();
    ended.dead = controller.playerUnitsDieCount + controller.enemyUnitsDieCount;
    for (const std::vector<Ref<UnitFootman>>* side : {&legionRefs, &enemyRefs}) {
        for (const Ref<UnitFootman>& ref : *side) {
            const UnitFootman* f = ref.Get();
            // A missing soldier adds this single word and no tree, so a run that lost a different
            // soldier gives a different list.
            ended.state.push_back(f ? static_cast<uint32_t>(f->life) : 0xdeadu);  // gone with its object
            if (f) KeepTree(ended.state, f->GetTransform());
        }
    }
    return ended;
}

TEST(FinalBattleOnWorkers, EndsBitForBitAsOnOneThread) {
    const Ended alone = Fight(0);
    // With too few animators the work would not be split, and the comparison below would prove
    // nothing.
    ASSERT_GE(alone.animators, AnimationSystem::kAnimatorsPerSlice * AnimationSystem::kLeastSlices);
    ASSERT_GT(alone.dead, 0);  // blows land on animation events; fallen soldiers' ragdolls take over their bones
    for (const int workers : {1, 3}) {
        const Ended shared = Fight(workers);
        EXPECT_EQ(shared.dead, alone.dead) << workers << " workers";
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing the vectors' contents.
        EXPECT_TRUE(shared.state == alone.state) << workers << " workers";
    }
}

}  // namespace
}  // namespace legion
