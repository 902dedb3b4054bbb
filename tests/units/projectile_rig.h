/*
 * Extends the footmen's rig so that tests can build projectiles in code, without loading a
 * template file. A plain setup struct carries the values to vary, and the factory turns it into a
 * finished object with collider, body and path inside one engine batch. Two helpers serve tests of
 * throwers: a minimal template parsed from text, and a count of the root objects bearing a name.
 */
#pragma once

#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "platform/assets/asset_parser.h"
#include "platform/animation/bezier_path.h"
#include "platform/assets/object_template.h"
#include "platform/animation/path_point.h"
#include "units/footman_rig.h"
#include "units/projectile.h"

namespace legion::test {

// An aggregate with defaults, so a test names just the fields it cares about.
struct ProjectileSetup {
    ProjectileTrajectory trajectory = ProjectileTrajectory::curve;
    std::string exclude = "Archers";
    float speedCurve = 1.0f;
    float speedLinear = 10.0f;
    float hitForce = 2.0f;
    bool attachToTarget = false;
    bool autoDestroy = false;
};

// The footmen's rig with projectiles built in code.
struct ProjectileRig : FootmanRig {
    Projectile& MakeProjectile(const ProjectileSetup& plan = {}) {
        // The batch stays open until the fields are set and the path has both its points, so the
        // projectile is complete when the batch ends.
        engine.BeginBatch();
        SceneObject& root = scene.CreateObject("Projectile");
        root.SetLayer(Layer("Projectile"));
        auto& sphere = root.AddComponent<CollisionSphere>();
        sphere.SetTrigger(true);
        sphere.SetRadius(0.1f);
        // Starts switched off, so the sphere makes no contacts until something enables it.
        sphere.SetEnabled(false);
        root.AddComponent<PhysicsBody>().SetKinematic(true);
        auto& projectile = root.AddComponent<Projectile>();
        projectile.Trajectory = plan.trajectory;
        projectile.ExcludeID = plan.exclude;
        projectile.speedCurve = plan.speedCurve;
        projectile.speedLinear = plan.speedLinear;
        projectile.hitForce = plan.hitForce;
        projectile.attachToTarget = plan.attachToTarget;
        projectile.autoDestroy = plan.autoDestroy;
        SceneObject& path = Child(root, "Path");
        path.AddComponent<BezierPath>();
        Child(path, "Start").AddComponent<PathPoint>().handleStyle = PathHandleStyle::None;
        // One unit along z from the start point, with no handles on either end to bend the path.
        Child(path, "End", {0.0f, 0.0f, 1.0f}).AddComponent<PathPoint>().handleStyle = PathHandleStyle::None;
        engine.EndBatch();
        return projectile;
    }

    // A template holding a bare projectile: enough to see what a thrower makes of it.
    static std::shared_ptr<const ObjectTemplate> BareProjectileTemplate(Engine& engine) {
        AssetErrors errors;
        const std::string path = "prefabs/bare_projectile.prefab.json";
        auto plan =
            ParseTemplateText(engine.Director().Assets(), path,
                              R"({"root": {"id": "p", "name": "Bare", "components": [{"type": "Projectile"}]}})", errors);
        // A failed parse yields null and the collected errors are dropped here, so callers have to
        // check the result.
        return plan ? std::make_shared<ObjectTemplate>(plan, path) : nullptr;
    }
};

inline int CountRoots(const Scene& scene, const std::string& name) {
    int count = 0;
    // Objects already marked for destruction are skipped, even though the scene still lists them.
    // An object parented under another is not a root and is not counted either.
    for (SceneObject* root : scene.RootObjects()) count += root->Name() == name && !root->IsDestroyRequested() ? 1 : 0;
    return count;
}

}  // namespace legion::test
