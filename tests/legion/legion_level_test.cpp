/*
 * Runs the legion_test level through the real loader and marches its legion with a scripted
 * pointer: first with hand-made footmen, then with copies of the level's template, then past a
 * hostage. Each test lets the block form up for half a second, holds the pointer down while frames
 * advance, releases it and inspects the result. The legion is reached through
 * LegionControl::Instance, which is set once the level is loaded, so the rig has to be built
 * first. Frames last 1/60 s, and the expected distances rest on a march of 8 units per second.
 */
#include <gtest/gtest.h>

#include "../units/footman_rig.h"
#include "input/input_control.h"
#include "legion/legion_control.h"
#include "platform/input/input.h"
#include "platform/ui/overlay.h"
#include "platform/input/scripted_input_source.h"
#include "platform/render/virtual_camera.h"
#include "support/log_capture.h"
#include "units/collider_assistant.h"

namespace legion::test {
namespace {

// The test level loaded as the game would, with 15 footmen joined by hand until the footman
// templates exist.
struct LegionLevelTest : FootmanRig {
    // Members are built in this order before the constructor body runs, so the log capture, the
    // pointer source and the input object are all in place when the level loads.
    LogCapture log;
    ScriptedInputSource& script = engine.GetInput().UseSource<ScriptedInputSource>();
    InputControl& input = scene.CreateObject("Input").AddComponent<InputControl>();
    Scene* level = nullptr;

    LegionLevelTest() {
        engine.GetInput().SetMultiTouch(false);
        engine.GetScreen().SetSize(1000, 2000);
        level = engine.Director().LoadNow("legion_test");
        Frames(1);
    }
};

TEST(LegionLevel, TheLegionMarchesWithItsRowsTrailingAndTheCameraBehind) {
    LegionLevelTest rig;
    ASSERT_NE(rig.level, nullptr);
    EXPECT_EQ(rig.log.Count(LogLevel::Error), 0u);
    // Stricter than the error count: a line of any level fails the test and shows its text.
    for (const auto& line : rig.log.Lines()) ADD_FAILURE() << line.text;
    ASSERT_NE(LegionControl::Instance, nullptr);
    LegionControl& legion = *LegionControl::Instance;
    ASSERT_TRUE(legion.legionCollAssist);
    EXPECT_TRUE(legion.legionCollAssist->GetSceneObject().CompareTag("Legion"));
    EXPECT_EQ(&legion.legionCollAssist->GetSceneObject(), &legion.GetSceneObject());
    SceneObject* camera = rig.level->FindRoot("Camera Game");
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->GetComponent<VirtualCamera>(), nullptr);

    for (int i = 0; i < 15; ++i) {
        FootmanSetup plan;
        plan.name = "Footman" + std::to_string(i);
        legion.AddUnit(rig.Footman(plan));
    }
    legion.EnableLegion();
    rig.Seconds(0.5f);

    rig.script.PointerDown({500.0f, 300.0f});
    // Three seconds of drag at 2 pixels a frame, 0.2 % of the screen width, from x 500 to 858.
    for (int f = 0; f < 180; ++f) {
        rig.script.PointerMove({500.0f + 2.0f * static_cast<float>(f), 300.0f});
        rig.Frames(1);
    }
    const glm::vec3 carrier = legion.mover->GetTransform().Position();
    EXPECT_NEAR(carrier.z, 24.0f, 0.3f);
    EXPECT_GT(carrier.x, 0.3f);
    // The fourth row rests 3 × 1.5 = 4.5 behind the carrier. With the carrier near 24 a rigid row
    // would be at 19.5, so it must lie below about 19 to count as trailing.
    const float lastRowZ = legion.bones[3]->GetTransform().Position().z;
    EXPECT_LT(lastRowZ, carrier.z - 4.5f - 0.5f) << "the back row trails the carrier while it marches";
    const glm::vec3 seen = camera->GetTransform().Position();
    EXPECT_LT(seen.z, carrier.z);
    EXPECT_GT(seen.y, carrier.y + 5.0f);

    rig.script.PointerUp();
    rig.Seconds(1.5f);
    for (size_t i = 0; i < legion.units.size(); ++i) {
        EXPECT_NEAR(glm::distance(legion.units[i]->GetTransform().Position(), legion.placements[i].position), 0.0f, 1e-3f);
        EXPECT_TRUE(legion.units[i]->defenceMode);
    }
    // The carrier's position was read before the release, so this also bounds how far the legion
    // may roll on after it.
    EXPECT_NEAR(legion.bones[3]->GetTransform().Position().z, carrier.z - 4.5f, 0.05f) << "the rows close up once halted";
}

// The game's way: 15 footmen copied from the legion's template under a container, a 3 s march
// with a drag to the right, then the release and the halt row by row.
TEST(LegionLevel, FifteenFootmenFromTheTemplateMarchSteerAndHaltRowByRow) {
    LegionLevelTest rig;
    ASSERT_NE(LegionControl::Instance, nullptr);
    LegionControl& legion = *LegionControl::Instance;
    ASSERT_TRUE(legion.pref_UnitFootman);
    SceneObject& trash = rig.scene.CreateObject("Trash");
    // The copies are parented to trash, not to the legion, which the child count shows.
    legion.GenerateUnits(15, &trash);
    ASSERT_EQ(legion.units.size(), 15u);
    EXPECT_EQ(trash.GetTransform().ChildCount(), 15u);
    legion.EnableLegion();
    rig.Seconds(0.5f);
    const glm::vec3 start = legion.mover->GetTransform().Position();

    rig.script.PointerDown({500.0f, 300.0f});
    for (int f = 0; f < 180; ++f) {
        rig.script.PointerMove({500.0f + 1.5f * static_cast<float>(f), 300.0f});
        rig.Frames(1);
    }
    const glm::vec3 marched = legion.mover->GetTransform().Position();
    EXPECT_NEAR(marched.z - start.z, 24.0f, 0.5f);  // 3 s at 8 per second
    EXPECT_GT(marched.x, start.x + 0.3f);
    EXPECT_LE(marched.x, legion.borderMaxX);

    rig.script.PointerUp();
    // -1 marks a footman not yet seen defending. Only the first such frame is kept, and f is 0 on
    // the first frame after the release, so row 3 is due at frame 18, give or take one.
    std::vector<int> firstDefendingFrame(legion.units.size(), -1);
    for (int f = 0; f < 60; ++f) {
        rig.Frames(1);
        for (size_t i = 0; i < legion.units.size(); ++i) {
            if (firstDefendingFrame[i] < 0 && legion.units[i]->defenceMode) firstDefendingFrame[i] = f;
        }
    }
    // Row r halts 0.1 s after row r - 1: six frames at 60 per second.
    for (size_t i = 0; i < legion.units.size(); ++i) {
        ASSERT_GE(firstDefendingFrame[i], 0) << "footman " << i << " never halted";
        const int row = legion.placements[i].rowIndex;
        EXPECT_NEAR(firstDefendingFrame[i], 6 * row, 1) << "footman " << i << " in row " << row;
    }
    rig.Seconds(0.5f);
    for (size_t i = 0; i < legion.units.size(); ++i) {
        EXPECT_NEAR(glm::distance(legion.units[i]->GetTransform().Position(), legion.placements[i].position), 0.0f, 0.01f);
        EXPECT_NEAR(legion.units[i]->GetTransform().Forward().z, 1.0f, 1e-3f);
    }
}

TEST(LegionLevel, AHostageOnTheWayJoinsOnce) {
    LegionLevelTest rig;
    LegionControl& legion = *LegionControl::Instance;
    SceneObject& trash = rig.scene.CreateObject("Trash");
    legion.GenerateUnits(15, &trash);
    legion.EnableLegion();
    rig.Seconds(0.5f);
    rig.script.PointerDown({500.0f, 300.0f});
    rig.Seconds(3.0f);  // straight ahead, past the first hostage at z 18
    rig.script.PointerUp();
    rig.Seconds(0.5f);
    EXPECT_EQ(legion.units.size(), 16u);
    int hostagesJoined = 0;
    for (const auto& unit : legion.units) {
        EXPECT_EQ(unit->GroupID(), legion.groupID);
        // Counted by name because a head count of 16 alone would not tell which hostage joined.
        if (unit->GetSceneObject().Name() == "Hostage 0") ++hostagesJoined;
    }
    EXPECT_EQ(hostagesJoined, 1);
    // The spheres meet other sides only: no pair with a footman of the legion, the joined hostage
    // among them, though each sphere lies on its own footman.
    std::vector<CollisionSphere*> spheres;
    legion.GetSceneObject().GetComponents(spheres);
    ASSERT_EQ(spheres.size(), legion.units.size());
    int pairs = 0;
    for (const auto& unit : legion.units) {
        const auto* capsule = unit->GetSceneObject().GetComponent<CollisionCapsule>();
        ASSERT_NE(capsule, nullptr);
        // Every sphere is tried against every capsule, 16 × 16 = 256 pairs, so a sphere on its own
        // footman is covered as well as its neighbours.
        for (const CollisionSphere* sphere : spheres) pairs += rig.engine.Physics().AreTouching(*sphere, *capsule) ? 1 : 0;
    }
    EXPECT_EQ(pairs, 0);
}

}  // namespace
}  // namespace legion::test
