/*
 * Passes small requests on to the code that does the work: bone matching to the destination mesh,
 * path measuring to PercentAtPointInfo and the root lookup to the running engine's active scene.
 */
#include "game_flow/game_controller_utilities.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "level_pieces/percent_at_point_info.h"

namespace legion {

void GameControllerUtilities::UpdateSkinnedMeshBones(const SkinnedMeshRenderer& source, SkinnedMeshRenderer& destination) {
    // The loop runs over the names that found no match, so a complete rig logs nothing.
    for (const std::string& name : destination.TakeBonesByName(source.bones)) {
        Log::Error("failed to get bone: " + name);
        // The break request's own line must not name the bone a second time.
        Log::BreakRequest("a skinned mesh took bones from a rig that lacks one of them");
    }
}

float GameControllerUtilities::GetPercentAtPointOnPath(const BezierPath& path, const glm::vec3& point, float step) {
    return PercentAtPointInfo::GetPercentAtPointOnPath(path, point, step);
}

std::vector<SceneObject*> GameControllerUtilities::RootObjectsOfMainScene() {
    Engine* engine = Engine::Current();
    // With no engine running the caller gets an empty list, not a failure.
    if (!engine) return {};
    return engine->ActiveScene().RootObjects();
}

}  // namespace legion
