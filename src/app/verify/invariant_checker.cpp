#include "app/verify/invariant_checker.h"

#include <memory>

#include "app/bots/scene_components.h"
#include "game_flow/game_controller.h"
#include "legion/legion_control.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_collision_sphere.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/services/settings_store.h"
#include "units/unit.h"
#include "units/unit_footman.h"

namespace legion::app {

namespace {

size_t CountObjects(const Transform& transform) {
    size_t count = 1;
    for (const Transform* child : transform.Children()) count += CountObjects(*child);
    return count;
}

size_t ObjectsInScenes(Engine& engine) {
    size_t count = 0;
    for (const std::unique_ptr<Scene>& scene : engine.Scenes()) {
        for (SceneObject* root : scene->RootObjects()) count += CountObjects(root->GetTransform());
    }
    return count;
}

}  // namespace

std::optional<std::string> InvariantChecker::Check(Engine& engine) {
    if (auto broken = CheckLegion()) return broken;
    if (auto broken = CheckTargets(engine)) return broken;
    if (auto broken = CheckLevelGone(engine)) return broken;
    if (GameController::Instance) {
        // The number as stored, not as the game reads it (held to 1 and up): a store that lost
        // progress must show here even when the game would still play level 1.
        const int32_t level = engine.Settings().GetInt("Level", 1);
        if (level < highestLevel) {
            return "the stored level number went down from " + std::to_string(highestLevel) + " to " + std::to_string(level);
        }
        highestLevel = level;
    }
    return std::nullopt;
}

std::optional<std::string> InvariantChecker::CheckLegion() const {
    const LegionControl* legion = LegionControl::Instance;
    // While a level unloads, its footmen (under the trash container) go a frame before the legion.
    const GameController* game = GameController::Instance;
    if (!legion || (game && (game->Phase() == GamePhase::Unloading || game->Phase() == GamePhase::Loading)))
        return std::nullopt;
    // Once the final battle has taken its footmen the legion leads no one: its list is history.
    if (!legion->Enabled()) return std::nullopt;
    if (legion->legionColliders.size() != legion->units.size()) {
        return "the legion has " + std::to_string(legion->units.size()) + " members but " +
               std::to_string(legion->legionColliders.size()) + " trigger spheres";
    }
    for (size_t i = 0; i < legion->units.size(); ++i) {
        if (!legion->units[i].Get()) return "legion member " + std::to_string(i) + " is gone but still listed";
        if (!legion->legionColliders[i].Get()) return "the trigger sphere of legion member " + std::to_string(i) + " is gone";
    }
    return std::nullopt;
}

std::optional<std::string> InvariantChecker::CheckTargets(Engine& engine) const {
    for (Unit* unit : ComponentsInScenes<Unit>(engine)) {
        if (unit->TargetedCount() < 0) {
            return "unit '" + unit->GetSceneObject().Name() + "' has TargetedCount " + std::to_string(unit->TargetedCount());
        }
    }
    return std::nullopt;
}

// Between an unload and the next load (the frame the cycle is back in Loading) only the main
// scene is there, as it was before the first level.
std::optional<std::string> InvariantChecker::CheckLevelGone(Engine& engine) {
    const GameController* game = GameController::Instance;
    if (!game) return std::nullopt;
    if (game->Phase() != GamePhase::Loading) {
        wasInLevel = true;
        everInLevel = true;
        return std::nullopt;
    }
    if (!everInLevel) {
        // The last frame before the first level is the measure: the main scene all set up.
        baselineObjects = ObjectsInScenes(engine);
        baselineScenes = engine.Scenes().size();
        return std::nullopt;
    }
    if (!wasInLevel) return std::nullopt;
    wasInLevel = false;
    if (const Transform* trash = game->TrashContainer(); trash && trash->ChildCount() != 0) {
        return "the trash container still holds " + std::to_string(trash->ChildCount()) + " objects after the unload";
    }
    if (engine.Scenes().size() != baselineScenes) {
        return std::to_string(engine.Scenes().size()) +
               " scenes are loaded after the unload; before the first level there were " + std::to_string(baselineScenes);
    }
    const size_t objects = ObjectsInScenes(engine);
    if (objects != baselineObjects) {
        return std::to_string(objects) + " objects are left after the unload; before the first level there were " +
               std::to_string(baselineObjects);
    }
    return std::nullopt;
}

}  // namespace legion::app
