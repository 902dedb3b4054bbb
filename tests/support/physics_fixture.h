/*
 * Gives physics tests an engine, a scene and short builders for colliders and bodies. Objects made
 * with listen on carry a PhysicsJournal that writes into the fixture's shared journal; a test
 * places them, calls Step, then compares what TakeJournal returns. The order of the members
 * matters, since the scene is created from the engine and the journal has to be destroyed last.
 */
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_collision_box.h"
#include "platform/physics/physics_collision_capsule.h"
#include "platform/physics/physics_collision_sphere.h"
#include "platform/physics/physics_system.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "support/physics_journal.h"

namespace legion::test {

// An engine with one scene and helpers to place colliders and bodies in it.
struct PhysicsFixture {
    static constexpr float kStep = 0.02f;

    std::vector<std::string> journal;  // outlives the engine, whose teardown still runs hooks
    Engine engine;
    Scene& scene = engine.CreateScene("Test");

    PhysicsSystem& Physics() { return engine.Physics(); }

    // One frame of exactly one physics step.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine.Tick(kStep);
    }

    // Pass listen as false for an object whose own events would only clutter the journal; others
    // that listen still name it in theirs.
    SceneObject& Object(const std::string& name, const glm::vec3& position, bool listen = true) {
        SceneObject& o = scene.CreateObject(name);
        o.GetTransform().SetPosition(position);
        if (listen) o.AddComponent<PhysicsJournal>(journal);
        return o;
    }

    CollisionSphere& Sphere(SceneObject& o, float radius, bool trigger) {
        auto& s = o.AddComponent<CollisionSphere>();
        s.SetRadius(radius);
        s.SetTrigger(trigger);
        return s;
    }

    CollisionCapsule& Capsule(SceneObject& o, float radius, float height, bool trigger = false) {
        auto& c = o.AddComponent<CollisionCapsule>();
        c.SetRadius(radius);
        c.SetHeight(height);
        c.SetTrigger(trigger);
        return c;
    }

    CollisionBox& Box(SceneObject& o, const glm::vec3& size, bool trigger = false) {
        auto& b = o.AddComponent<CollisionBox>();
        b.SetSize(size);
        b.SetTrigger(trigger);
        return b;
    }

    // Gravity is on unless turned off, so a non-kinematic body falls once steps run.
    PhysicsBody& Body(SceneObject& o, bool kinematic, bool gravity = true) {
        auto& b = o.AddComponent<PhysicsBody>();
        b.SetKinematic(kinematic);
        b.SetAffectedByGravity(gravity);
        return b;
    }

    // A static box whose top face is at height 0.
    SceneObject& Ground(bool listen = false) {
        // The box is 1 high, so a centre at -0.5 puts its top at 0; it reaches 20 units to each
        // side.
        SceneObject& g = Object("ground", {0.0f, -0.5f, 0.0f}, listen);
        Box(g, {40.0f, 1.0f, 40.0f});
        return g;
    }

    // Swapping empties the journal, so each call returns only the events since the last one.
    // Sorting makes comparisons independent of the order in which callbacks ran, which also means
    // the result says nothing about that order.
    std::vector<std::string> TakeJournal() {
        std::vector<std::string> out;
        out.swap(journal);
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace legion::test
