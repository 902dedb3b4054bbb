/*
 * Builds a small legion without a level, as the base for the formation, steering, scenario and
 * final battle tests. References are bound in declaration order, then the constructor wires
 * carrier, relay and row anchors into the legion and runs one frame to start it, so those links
 * must be set before that frame. Tests add footmen with Join and drive the pointer through script
 * or call the legion's handlers directly.
 */
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "../units/footman_rig.h"
#include "input/input_control.h"
#include "legion/legion_control.h"
#include "platform/input/input.h"
#include "platform/ui/overlay.h"
#include "platform/input/scripted_input_source.h"

namespace legion::test {

// A legion built in code: the pointer, a carrier facing +z with rigid row anchors 1.5 apart
// behind it, and the trigger relay on the legion's own object.
struct LegionRig : FootmanRig {
    static constexpr int kScreenWidth = 1000;

    ScriptedInputSource& script = engine.GetInput().UseSource<ScriptedInputSource>();
    InputControl& input = scene.CreateObject("Input").AddComponent<InputControl>();
    SceneObject& legionObject = scene.CreateObject("Legion");
    SceneObject& mover = scene.CreateObject("Mover");
    Collider_Assistant& relay = legionObject.AddComponent<Collider_Assistant>();
    LegionControl& legion = legionObject.AddComponent<LegionControl>();

    // Rows beyond anchorCount have no anchor of their own; the default of 6 covers blocks of up to
    // 36.
    explicit LegionRig(int anchorCount = 6) {
        engine.GetInput().SetMultiTouch(false);
        engine.GetScreen().SetSize(kScreenWidth, 2000);
        legionObject.SetTag("Legion");
        legionObject.SetLayer(Layer("Trigger"));
        legion.groupID = "Legion";
        legion.mover = &mover;
        legion.legionCollAssist = &relay;
        for (int r = 0; r < anchorCount; ++r) {
            legion.bones.emplace_back(&Child(mover, "Row" + std::to_string(r), {0.0f, 0.0f, -1.5f * static_cast<float>(r)}));
        }
        Frames(1);  // the legion's start-up
    }

    // Footmen come back in join order. Names restart at Footman0 on each call, so they are not
    // unique across calls.
    std::vector<UnitFootman*> Join(int count) {
        std::vector<UnitFootman*> joined;
        for (int i = 0; i < count; ++i) {
            FootmanSetup plan;
            plan.name = "Footman" + std::to_string(i);
            plan.group = "";
            plan.position = mover.GetTransform().Position();
            UnitFootman& footman = Footman(plan);
            legion.AddUnit(footman);
            joined.push_back(&footman);
        }
        return joined;
    }

    float CarrierX() const { return mover.GetTransform().Position().x; }
};

}  // namespace legion::test
