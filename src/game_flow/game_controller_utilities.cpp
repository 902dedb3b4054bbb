#include "game_flow/game_controller_utilities.h"

#include <cstdint>
#include <limits>
#include <string>

#include <glm/geometric.hpp>

#include "platform/animation/bezier_path.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace legion {

void GameControllerUtilities::UpdateSkinnedMeshBones(const SkinnedMeshRenderer& source, SkinnedMeshRenderer& destination) {
    for (const std::string& name : destination.TakeBonesByName(source.bones)) {
        Log::Error("failed to get bone: " + name);
        // The break request's own line must not name the bone a second time.
        Log::BreakRequest("a skinned mesh took bones from a rig that lacks one of them");
    }
}

float GameControllerUtilities::GetPercentAtPointOnPath(const BezierPath& path, const glm::vec3& point, float step) {
    if (!(step > 0.0f)) {
        Log::Error("GetPercentAtPointOnPath: the step must be positive, not " + std::to_string(step));
        return 0.0f;
    }
    constexpr float kFirstSample = 0.0001f;
    float best = 0.0f;
    float bestDistance = std::numeric_limits<float>::infinity();
    // Each sample from its index rather than by adding steps up, so no rounding stalls the walk.
    int64_t index = 0;
    float t = kFirstSample;
    while (t < 1.0f) {
        const float distance = glm::distance(path.GetPointAt(t), point);
        if (distance < bestDistance) {
            best = t;
            bestDistance = distance;
        }
        ++index;
        t = kFirstSample + static_cast<float>(index) * step;
    }
    return best;
}

std::vector<SceneObject*> GameControllerUtilities::RootObjectsOfMainScene() {
    Engine* engine = Engine::Current();
    if (!engine) return {};
    return engine->ActiveScene().RootObjects();
}

}  // namespace legion
