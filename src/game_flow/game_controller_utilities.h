#pragma once

#include <vector>

#include <glm/vec3.hpp>

namespace legion {

class BezierPath;
class SceneObject;
class SkinnedMeshRenderer;

// Operations offered beside the game flow for scenes, tools and later code.
class GameControllerUtilities {
public:
    GameControllerUtilities() = delete;

    // Gives every bone slot of destination the source bone of the same name. A name the source
    // lacks empties its slot and is logged as "failed to get bone: <name>"; the rest still fill.
    static void UpdateSkinnedMeshBones(const SkinnedMeshRenderer& source, SkinnedMeshRenderer& destination);

    // PercentAtPointInfo's walk along the path: one walk for both.
    static float GetPercentAtPointOnPath(const BezierPath& path, const glm::vec3& point, float step);

    // The root objects of the active scene, which is always the main scene: levels load on top
    // of it and never become active.
    static std::vector<SceneObject*> RootObjectsOfMainScene();
};

}  // namespace legion
