/*
 * Builds archers and shooting groups from plain components, so tests can choose life, position and
 * radius without loading prefabs. An archer is a root with a capsule and a kinematic body, plus a
 * child whose trigger sphere reports through a relay. A group takes pointers to archers, so those
 * have to be built first. Each is assembled within one engine batch, with its fields set before
 * the batch ends.
 */
#pragma once

#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "ranged/group_shoot_logic.h"
#include "ranged/unit_archer.h"
#include "units/projectile_rig.h"

namespace legion::test {

// The defaults let a test name only the fields it changes; designated initialisers must follow
// this order.
struct ArcherSetup {
    std::string name = "Archer";
    std::string group = "Archers";
    int life = 1;
    glm::vec3 position{0.0f};
    float detectRadius = 10.0f;
};

// The projectiles' rig with archers and archer groups built in code.
struct RangedRig : ProjectileRig {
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
        // Relay and archer point at each other, and both links are set before the batch ends.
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
        // With its centre 2 above the root, the box spans heights 0 to 4 and 2 units to each side.
        box.SetSize({4.0f, 4.0f, 4.0f});
        box.SetCenter({0.0f, 2.0f, 0.0f});
        auto& group = root.AddComponent<GroupShootLogic>();
        group.shootInterval = interval;
        for (UnitArcher* archer : members) group.archers.emplace_back(archer);
        engine.EndBatch();
        return group;
    }
};

}  // namespace legion::test
