#include "app/bots/danger_query.h"

#include "app/bots/scene_components.h"
#include "level_pieces/burning_obstacle.h"
#include "level_pieces/unit_kill_zone.h"
#include "platform/core/bounds.h"
#include "platform/physics/physics_collider.h"
#include "platform/core/scene_object.h"

namespace legion::app {

namespace {

// How far ahead of a burning obstacle its rolling lane counts as dangerous.
constexpr float rollingLane = 40.0f;

// The box around the colliders on the hazard's own object (its detection zone sits elsewhere).
Bounds ZoneBounds(const SceneObject& object, std::vector<Collider*>& colliders) {
    Bounds all;
    colliders.clear();
    object.GetComponents(colliders);
    for (const Collider* collider : colliders) all.Encapsulate(collider->WorldBounds());
    return all;
}

}  // namespace

void DangerQuery::Rescan(Engine& engine) {
    killZones.clear();
    obstacles.clear();
    for (UnitKillZone* zone : ComponentsInScenes<UnitKillZone>(engine)) killZones.emplace_back(*zone);
    for (BurningObstacle* obstacle : ComponentsInScenes<BurningObstacle>(engine)) obstacles.emplace_back(*obstacle);
}

const std::vector<Danger>& DangerQuery::Current() {
    dangers.clear();
    for (const Ref<UnitKillZone>& ref : killZones) {
        const UnitKillZone* zone = ref.Get();
        if (!zone || !zone->IsActiveAndEnabled() || zone->killCount >= zone->killCountMax) continue;
        const Bounds box = ZoneBounds(zone->GetSceneObject(), colliders);
        if (box.Size() == glm::vec3(0.0f)) continue;
        dangers.push_back({box.Center(), box.Size() * 0.5f});
    }
    for (const Ref<BurningObstacle>& ref : obstacles) {
        const BurningObstacle* obstacle = ref.Get();
        if (!obstacle || obstacle->IsSpent()) continue;
        const Bounds box = ZoneBounds(obstacle->GetSceneObject(), colliders);
        if (box.Size() == glm::vec3(0.0f)) continue;
        // It rolls down the corridor at the legion: the lane before it is as deadly as the log.
        const float towards = obstacle->moveSpeed <= 0.0f ? -1.0f : 1.0f;
        Danger lane{box.Center(), box.Size() * 0.5f};
        lane.centre.z += towards * rollingLane * 0.5f;
        lane.halfSize.z += rollingLane * 0.5f;
        dangers.push_back(lane);
    }
    return dangers;
}

}  // namespace legion::app
