/*
 * Builds a small world for footman tests: an engine with the project's layers, a flat ground and
 * as many footmen as a test asks for. Footman() assembles the whole object tree in one batch and
 * fills the footman's references to its zones, equipment, renderers and hips body. Zone() and
 * Bone() supply the parts that repeat, each on its own physics layer. Tests then move time on
 * through Frames() or Seconds().
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/animation/animation_loader.h"
#include "platform/animation/animator.h"
#include "platform/assets/asset_library.h"
#include "platform/reflect/call_list.h"
#include "platform/engine/engine.h"
#include "platform/assets/material.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_collision_box.h"
#include "platform/physics/physics_collision_capsule.h"
#include "platform/physics/physics_collision_sphere.h"
#include "platform/physics/physics_system.h"
#include "platform/assets/project_settings.h"
#include "platform/core/scene.h"
#include "platform/assets/scene_director.h"
#include "platform/core/scene_object.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "support/frame_ticks.h"
#include "units/collider_assistant.h"
#include "units/melee_hit_event.h"
#include "units/unit_footman.h"

namespace legion::test {

// How one footman built in code should be.
struct FootmanSetup {
    std::string name = "Footman";
    std::string group = "Legion";
    int life = 1;
    // False gives a footman under outside control: its detect zone is switched off and it picks no
    // target by itself.
    bool aiMode = false;
    glm::vec3 position{0.0f};
    // Also becomes the footman's detectionRange, since that is taken from the detect sphere.
    float detectRadius = 5.0f;
    bool wireBlow = false;                         // the attack clip's impact deals the footman's blow
    std::shared_ptr<Material> material = nullptr;  // shared by body and head; a fresh one when null
};

// An engine with the project's physics layers and a ground, and footmen put together the way
// the footman template puts them: zones and equipment on child objects, a skeleton with
// kinematic ragdoll bodies under a model object that carries the animator.
struct FootmanRig {
    static constexpr float kFrame = kDefaultFrame;

    // Declared before the scene, which is created from it.
    Engine engine;
    Scene& scene = engine.CreateScene("Test");

    FootmanRig() {
        // The project's layers have to be in place before Layer() can look up their numbers by
        // name, here and for every footman.
        engine.Director().ApplyProjectLayers();
        SceneObject& ground = scene.CreateObject("ground");
        ground.SetLayer(Layer("Ground"));
        // The box is 1 high and centred at -0.5, so its top lies at y 0, where the footmen stand.
        ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<CollisionBox>().SetSize({200.0f, 1.0f, 200.0f});
    }

    static std::shared_ptr<const AnimationController> GameController() {
        // Loaded at the first call and shared by all footmen of the test program, so the file is
        // read only once.
        static const auto controller =
            LoadAnimationController(std::string(LEGION_ASSET_DIR) + "/animation/footman.controller.json").asset;
        return controller;
    }

    int Layer(const std::string& name) { return engine.Physics().Layers().NameToLayer(name); }

    void Frames(int count, float dt = kFrame) { TickFrames(engine, count, dt); }
    void Seconds(float seconds, float dt = kFrame) { TickSeconds(engine, seconds, dt); }

    static SceneObject& Child(SceneObject& parent, const std::string& name, const glm::vec3& position = glm::vec3(0.0f)) {
        SceneObject& child = parent.CreateChild(name);
        child.GetTransform().SetLocalPosition(position);
        return child;
    }

    // Adds a trigger sphere on a child object with a relay that reports for the footman. The
    // centre is relative to the zone object, which itself sits at the root's origin.
    Collider_Assistant& Zone(SceneObject& root, UnitFootman& owner, const std::string& name, float radius,
                             const glm::vec3& center) {
        SceneObject& zone = Child(root, name);
        zone.SetLayer(Layer("UnitZone"));
        auto& sphere = zone.AddComponent<CollisionSphere>();
        sphere.SetTrigger(true);
        sphere.SetRadius(radius);
        sphere.SetCenter(center);
        auto& relay = zone.AddComponent<Collider_Assistant>();
        relay.mono = &owner;
        return relay;
    }

    // Kinematic bodies are not moved by gravity or forces, so the skeleton stays with the
    // animation while the footman is alive.
    PhysicsBody& Bone(SceneObject& bone, float mass, const glm::vec3& size) {
        bone.SetLayer(Layer("Ragdoll"));
        bone.AddComponent<CollisionBox>().SetSize(size);
        auto& body = bone.AddComponent<PhysicsBody>();
        body.SetKinematic(true);
        body.SetMass(mass);
        return body;
    }

    UnitFootman& Footman(const FootmanSetup& plan = {}) {
        // The batch stays open until every reference below is set. The footman reads its detect
        // sphere's radius during setup, although that zone is the last part to be added.
        engine.BeginBatch();
        SceneObject& root = scene.CreateObject(plan.name);
        root.SetLayer(Layer("Actor"));
        root.GetTransform().SetPosition(plan.position);
        auto& footman = root.AddComponent<UnitFootman>();
        footman.SetGroupID(plan.group);
        footman.life = plan.life;
        footman.AIMode = plan.aiMode;
        auto& capsule = root.AddComponent<CollisionCapsule>();
        // The root's position is at the feet, so the capsule is raised to cover the body.
        capsule.SetCenter({0.0f, 0.9f, 0.0f});
        root.AddComponent<PhysicsBody>().SetKinematic(true);

        SceneObject& model = Child(root, "Model");
        model.AddComponent<Animator>().controller = GameController();
        if (plan.wireBlow) {
            auto& hit = model.AddComponent<MeleeHitEvent>();
            // The call is wired by names, as object, component and method with no arguments, so
            // renaming the method breaks it only at run time.
            hit.OnAttackHitEvent.Add({Ref<SceneObject>(&root), "UnitFootman", "OnAttackHitEvent", {}});
        }
        // Offsets are local and add up along the chain: hips at 0.95, spine at 1.15, right arm at
        // 1.55 and right hand at 1.0 above the ground.
        SceneObject& hips = Child(model, "hips", {0.0f, 0.95f, 0.0f});
        footman.rBodyHips = &Bone(hips, 8.0f, {0.4f, 0.3f, 0.25f});
        SceneObject& spine = Child(hips, "spine", {0.0f, 0.2f, 0.0f});
        Bone(spine, 6.0f, {0.45f, 0.5f, 0.25f});
        Child(spine, "head", {0.0f, 0.55f, 0.0f});
        Child(Child(spine, "arm_l", {-0.25f, 0.4f, 0.0f}), "hand_l", {0.0f, -0.55f, 0.0f});
        // Kept by reference because the pilum and the sword hang from this hand and move with it.
        SceneObject& handR = Child(Child(spine, "arm_r", {0.25f, 0.4f, 0.0f}), "hand_r", {0.0f, -0.55f, 0.0f});
        Child(hips, "leg_l", {-0.12f, -0.05f, 0.0f});
        Child(hips, "leg_r", {0.12f, -0.05f, 0.0f});

        std::shared_ptr<Material> material = plan.material ? plan.material : std::make_shared<Material>("footman");
        // Only a fresh material is coloured; one handed in by the test keeps its own colours.
        if (!plan.material) material->SetColor("_Color", {0.8f, 0.1f, 0.1f, 1.0f});
        auto& body = Child(model, "Body").AddComponent<SkinnedMeshRenderer>();
        body.materials = {material};
        footman.skinBody = &body;
        auto& head = Child(model, "Head").AddComponent<SkinnedMeshRenderer>();
        head.materials = {material};
        footman.skinHead = &head;
        footman.fxShadow = &Child(root, "Shadow").AddComponent<SpriteRenderer>();

        // Both shields hang from the root, not from the skeleton, so the bones do not carry them.
        footman.shield = &Child(root, "Shield");
        footman.shield_up = &Child(root, "Shield Up");
        footman.pilum = &Child(handR, "Pilum");
        footman.sword = &Child(handR, "Sword");
        // Centred 0.5 ahead with a radius of 0.6, the hit zone covers z from -0.1 to 1.1 and so
        // reaches mostly forward. The detect zone is centred on the footman and looks equally far
        // in all directions.
        footman.hitZone = &Zone(root, footman, "HitZone", 0.6f, {0.0f, 1.0f, 0.5f});
        footman.detectZone = &Zone(root, footman, "DetectZone", plan.detectRadius, {0.0f, 1.0f, 0.0f});
        engine.EndBatch();
        return footman;
    }
};

}  // namespace legion::test
