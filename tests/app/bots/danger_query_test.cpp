/*
 * Checks how the danger query turns level hazards into boxes a bot can steer around. Each test
 * copies real prefabs into an empty level, calls Rescan to collect the hazards and reads Current
 * for those that threaten now. The split matters: a change in a known hazard shows at once, while
 * a new hazard needs another Rescan.
 */
#include <gtest/gtest.h>

#include "app/bots/danger_query.h"
#include "level_pieces/burning_obstacle.h"
#include "level_pieces/unit_kill_zone.h"
#include "platform/assets/asset_library.h"
#include "platform/engine/engine.h"
#include "platform/assets/object_template.h"
#include "platform/core/scene.h"
#include "platform/assets/scene_director.h"
#include "platform/core/scene_object.h"

namespace legion::test {
namespace {

// The engine is declared before the scene because members are initialised in that order and the
// scene is created by the engine.
struct DangerScene {
    Engine engine;
    Scene& scene = engine.CreateScene("Level");
    DangerScene() { engine.Director().ApplyProjectLayers(); }
    SceneObject& Copy(const std::string& path, const glm::vec3& at) {
        auto piece = engine.Director().Assets().Load<ObjectTemplate>(path);
        EXPECT_NE(piece, nullptr) << path;
        SceneObject& copy = piece->CreateCopy(nullptr, at, glm::quat(1, 0, 0, 0));
        // One frame passes before the piece is handed back, so a test never scans a copy that has
        // not yet lived through a tick.
        engine.Tick(1.0f / 60.0f);
        return copy;
    }
};

TEST(DangerQuery, APitIsDangerousUntilItsKillsAreSpent) {
    DangerScene level;
    SceneObject& pit = level.Copy("prefabs/level_spike_pit_zone.prefab.json", {2.0f, 0.0f, 30.0f});
    app::DangerQuery query;
    query.Rescan(level.engine);
    const auto dangers = query.Current();
    ASSERT_EQ(dangers.size(), 1u);
    EXPECT_NEAR(dangers[0].centre.x, 2.0f, 0.5f);
    EXPECT_NEAR(dangers[0].centre.z, 30.0f, 1.0f);
    EXPECT_GT(dangers[0].halfSize.x, 0.2f);

    UnitKillZone* zone = pit.GetComponentInChildren<UnitKillZone>(true);
    ASSERT_NE(zone, nullptr);
    // Bringing the count up to its maximum spends the pit without any soldier dying in it.
    zone->killCount = zone->killCountMax;
    EXPECT_TRUE(query.Current().empty()) << "the state is read afresh without a rescan";
}

TEST(DangerQuery, ASleepingLogThreatensTheLaneBeforeIt) {
    DangerScene level;
    level.Copy("prefabs/level_burning_log.prefab.json", {-1.0f, 0.0f, 60.0f});
    app::DangerQuery query;
    query.Rescan(level.engine);
    const auto dangers = query.Current();
    ASSERT_EQ(dangers.size(), 1u);
    EXPECT_NEAR(dangers[0].centre.x, -1.0f, 1.0f);
    // The box must start before z 30 and end beyond z 59, so for a log at z 60 it covers more than
    // 29 units of the approach.
    EXPECT_LT(dangers[0].centre.z - dangers[0].halfSize.z, 30.0f) << "the lane reaches towards the legion";
    EXPECT_GT(dangers[0].centre.z + dangers[0].halfSize.z, 59.0f);
}

TEST(DangerQuery, HazardsGoneWithTheirLevelAreNoDangerAndARescanFindsTheNextLevels) {
    DangerScene level;
    SceneObject& pit = level.Copy("prefabs/level_spike_pit_zone.prefab.json", {2.0f, 0.0f, 30.0f});
    SceneObject& log = level.Copy("prefabs/level_burning_log.prefab.json", {-1.0f, 0.0f, 60.0f});
    app::DangerQuery query;
    query.Rescan(level.engine);
    ASSERT_EQ(query.Current().size(), 2u);

    level.engine.Destroy(pit);
    level.engine.Destroy(log);
    level.engine.Tick(1.0f / 60.0f);
    // No rescan comes before this: the query still remembers two hazards and must notice for
    // itself that both are gone.
    EXPECT_TRUE(query.Current().empty());

    level.Copy("prefabs/level_spike_pit_zone.prefab.json", {-3.0f, 0.0f, 90.0f});
    EXPECT_TRUE(query.Current().empty()) << "found only by a rescan";
    query.Rescan(level.engine);
    ASSERT_EQ(query.Current().size(), 1u);
    EXPECT_NEAR(query.Current()[0].centre.z, 90.0f, 1.0f);
}

}  // namespace
}  // namespace legion::test
