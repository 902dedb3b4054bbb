#pragma once

#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "platform/assets/asset_parser.h"
#include "platform/animation/bezier_path.h"
#include "platform/assets/object_template.h"
#include "platform/animation/path_point.h"
#include "ranged/group_shoot_logic.h"
#include "ranged/projectile.h"
#include "ranged/unit_archer.h"
#include "units/footman_rig.h"

namespace legion::test {

struct ProjectileSetup {
    ProjectileTrajectory trajectory = ProjectileTrajectory::curve;
    std::string exclude = "Archers";
    float speedCurve = 1.0f;
    float speedLinear = 10.0f;
    float hitForce = 2.0f;
    bool attachToTarget = false;
    bool autoDestroy = false;
};

struct ArcherSetup {
    std::string name = "Archer";
    std::string group = "Archers";
    int life = 1;
    glm::vec3 position{0.0f};
    float detectRadius = 10.0f;
};

// The footmen's rig with projectiles, archers and archer groups built in code.
struct RangedRig : FootmanRig {
    Projectile& MakeProjectile(const ProjectileSetup& plan = {}) {
        engine.BeginBatch();
        SceneObject& root = scene.CreateObject("Projectile");
        root.SetLayer(Layer("Projectile"));
        auto& sphere = root.AddComponent<CollisionSphere>();
        sphere.SetTrigger(true);
        sphere.SetRadius(0.1f);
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
        Child(path, "End", {0.0f, 0.0f, 1.0f}).AddComponent<PathPoint>().handleStyle = PathHandleStyle::None;
        engine.EndBatch();
        return projectile;
    }

    UnitArcher& Archer(const ArcherSetup& plan = {}) {
        engine.BeginBatch();
        SceneObject& root = scene.CreateObject(plan.name);
        root.SetLayer(Layer("Actor"));
        root.GetTransform().SetPosition(plan.position);
        auto& archer = root.AddComponent<UnitArcher>();
        archer.SetGroupID(plan.group);
        archer.life = plan.life;
        root.AddComponent<CollisionCapsule>().SetCenter({0.0f, 0.9f, 0.0f});
        root.AddComponent<PhysicsBody>().SetKinematic(true);
        SceneObject& zone = Child(root, "DetectZone");
        zone.SetLayer(Layer("Trigger"));
        auto& sphere = zone.AddComponent<CollisionSphere>();
        sphere.SetTrigger(true);
        sphere.SetRadius(plan.detectRadius);
        auto& relay = zone.AddComponent<Collider_Assistant>();
        relay.mono = &archer;
        archer.detectZone = &relay;
        engine.EndBatch();
        return archer;
    }

    GroupShootLogic& Group(std::initializer_list<UnitArcher*> members, float interval = 1.0f) {
        engine.BeginBatch();
        SceneObject& root = scene.CreateObject("Group");
        root.SetLayer(Layer("Trigger"));
        auto& box = root.AddComponent<CollisionBox>();
        box.SetTrigger(true);
        box.SetSize({4.0f, 4.0f, 4.0f});
        box.SetCenter({0.0f, 2.0f, 0.0f});
        auto& group = root.AddComponent<GroupShootLogic>();
        group.shootInterval = interval;
        for (UnitArcher* archer : members) group.archers.emplace_back(archer);
        engine.EndBatch();
        return group;
    }

    // A template holding a bare projectile: enough to see what a thrower makes of it.
    static std::shared_ptr<const ObjectTemplate> BareProjectileTemplate(Engine& engine) {
        AssetErrors errors;
        const std::string path = "prefabs/bare_projectile.prefab.json";
        auto plan =
            ParseTemplateText(engine.Director().Assets(), path,
                              R"({"root": {"id": "p", "name": "Bare", "components": [{"type": "Projectile"}]}})", errors);
        return plan ? std::make_shared<ObjectTemplate>(plan, path) : nullptr;
    }
};

}  // namespace legion::test

namespace legion::test {

inline int CountRoots(const Scene& scene, const std::string& name) {
    int count = 0;
    for (SceneObject* root : scene.RootObjects()) count += root->Name() == name && !root->IsDestroyRequested() ? 1 : 0;
    return count;
}

}  // namespace legion::test
