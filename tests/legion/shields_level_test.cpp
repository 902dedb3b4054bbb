/*
 * Marches fifteen template footmen through the level_shields corridor with the finger held down
 * and records, frame by frame, which archer group is linked to the legion. Two things must hold:
 * no frame has more than one OnUnitsDie listener across the groups, and the enabled linked groups
 * appear exactly in the order of kGroups. The groups are looked up by name before the march, so a
 * missing one stops the test early.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../units/footman_rig.h"
#include "input/input_control.h"
#include "legion/legion_control.h"
#include "platform/input/input.h"
#include "platform/ui/overlay.h"
#include "platform/core/scene.h"
#include "platform/input/scripted_input_source.h"
#include "platform/render/virtual_camera.h"
#include "ranged/group_shoot_logic.h"
#include "support/log_capture.h"

namespace legion::test {
namespace {

// Used both to find the roots and as the expected result, so the order matters as well as the
// names.
const std::vector<std::string> kGroups = {"Archers Open Ground", "Archers Close 1", "Archers Close 2", "Archers Close 3"};

// The level that teaches the perfect release, marched straight through by the legion's template
// footmen with the finger down the whole way.
TEST(ShieldsLevel, TheGroupsLinkOneAtATimeInTheOrderOfTheCorridor) {
    FootmanRig rig;
    LogCapture log;
    ScriptedInputSource& script = rig.engine.GetInput().UseSource<ScriptedInputSource>();
    rig.scene.CreateObject("Input").AddComponent<InputControl>();
    rig.engine.GetInput().SetMultiTouch(false);
    rig.engine.GetScreen().SetSize(1000, 2000);
    Scene* level = rig.engine.Director().LoadNow("level_shields");
    rig.Frames(1);
    ASSERT_NE(level, nullptr);
    for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
    SceneObject* camera = level->FindRoot("Camera Game");
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(camera->GetComponent<VirtualCamera>(), nullptr);
    ASSERT_NE(LegionControl::Instance, nullptr);
    LegionControl& legion = *LegionControl::Instance;

    std::vector<const GroupShootLogic*> groups;
    for (const std::string& name : kGroups) {
        SceneObject* root = level->FindRoot(name);
        ASSERT_NE(root, nullptr) << name;
        groups.push_back(root->GetComponent<GroupShootLogic>());
        ASSERT_NE(groups.back(), nullptr) << name;
    }

    SceneObject& trash = rig.scene.CreateObject("Trash");
    legion.GenerateUnits(15, &trash);
    legion.EnableLegion();
    rig.Seconds(0.5f);
    script.PointerDown({500.0f, 300.0f});
    std::vector<std::string> linked;  // groups still firing when they took the link
    // At most 960 frames, or 16 s; the march also ends once no footman is left.
    for (int f = 0; f < 60 * 16 && !legion.units.empty(); ++f) {
        rig.Frames(1);
        size_t listening = 0;
        for (const GroupShootLogic* group : groups) listening += group->OnUnitsDie.Count();
        ASSERT_LE(listening, 1u) << "frame " << f << ": only the linked group reaches the legion";
        const GroupShootLogic* now = legion.GetGroupShootLogic();
        // Stored only when the name differs from the last one, so a group linked for many frames
        // counts once, while one that comes back after another would be listed twice and fail the
        // comparison.
        if (now && now->Enabled() && (linked.empty() || linked.back() != now->GetSceneObject().Name()))
            linked.push_back(now->GetSceneObject().Name());
    }
    EXPECT_EQ(linked, kGroups) << "each group fires at the legion in turn, the first alone on open ground";
}

}  // namespace
}  // namespace legion::test
