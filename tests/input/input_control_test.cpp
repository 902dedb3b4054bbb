/*
 * Feeds scripted pointer actions to the input component and compares the events it raises, written
 * as a text journal in the order raised. Each step queues actions, ticks one frame, then takes the
 * journal, which empties it for the next step. The cases cover press, hold and release, both
 * within one frame and over several, as well as switching off during a hold and polling twice in a
 * frame.
 */
#include <gtest/gtest.h>

#include <string>

#include <glm/vec3.hpp>

#include "input/input_control.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/input/scripted_input_source.h"

namespace legion {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Whole pixels are enough for the scripted positions; fractions are cut off and z is left out.
std::string Text(const glm::vec3& v) {
    std::string text(1, '(');
    text.append(std::to_string(static_cast<int>(v.x)));
    text.push_back(',');
    text.append(std::to_string(static_cast<int>(v.y)));
    text.push_back(')');
    return text;
}

// Every event the pointer raises, as S(x,y), H(x,y), D(x,y) and E(x,y), in the order raised.
struct InputControlTest : ::testing::Test {
    Engine engine;
    ScriptedInputSource& script = engine.GetInput().UseSource<ScriptedInputSource>();
    Scene& scene = engine.CreateScene("Main");
    InputControl& input = scene.CreateObject("Input").AddComponent<InputControl>();
    std::string journal;

    InputControlTest() {
        engine.GetInput().SetMultiTouch(false);
        input.OnInputStart.Add([this](glm::vec3 v) { Note('S', v); });
        input.OnInput.Add([this](glm::vec3 v) { Note('H', v); });
        input.OnInputDelta.Add([this](glm::vec3 v) { Note('D', v); });
        input.OnInputEnd.Add([this](glm::vec3 v) { Note('E', v); });
    }
    void Note(char kind, const glm::vec3& v) {
        journal.push_back(kind);
        journal.append(Text(v));
    }
    void Frame() { engine.Tick(kFrame); }
    // Hands over the text and leaves the journal empty, so every comparison covers just the events
    // since the last call.
    std::string Take() { return std::exchange(journal, {}); }
};

TEST_F(InputControlTest, RegistersItself) { EXPECT_EQ(InputControl::Instance, &input); }

TEST_F(InputControlTest, PressReportsZeroMovementThenHeldFramesReportTheirMovement) {
    script.PointerDown({100, 50});
    Frame();
    EXPECT_EQ(Take(), "S(100,50)H(100,50)D(0,0)");
    Frame();
    EXPECT_EQ(Take(), "H(100,50)D(0,0)") << "holding still";
    // Movement is the difference from the last held position: (130,40) less (100,50) gives
    // (30,-10).
    script.PointerMove({130, 40});
    Frame();
    EXPECT_EQ(Take(), "H(130,40)D(30,-10)");
    // Move and release fall into the same frame, so the new position is never held and the end
    // event still carries (130,40).
    script.PointerMove({170, 40});
    script.PointerUp();
    Frame();
    EXPECT_EQ(Take(), "E(130,40)") << "the release carries the last held position";
    EXPECT_EQ(input.inputStartPos, glm::vec3(100, 50, 0));
}

TEST_F(InputControlTest, PressAndReleaseInOneFrameHaveNoHeldEvents) {
    script.PointerDown({10, 20});
    script.PointerUp();
    Frame();
    EXPECT_EQ(Take(), "S(10,20)E(10,20)");
}

TEST_F(InputControlTest, HeldTimeCountsGameTimeFromThePress) {
    script.PointerDown({1, 1});
    Frame();
    Frame();
    // The press frame already counts, so two ticks give two frame lengths, about 0.033 s.
    EXPECT_NEAR(input.inputTimer, 2 * kFrame, 1e-6f);
    EXPECT_TRUE(input.swipe);
}

TEST_F(InputControlTest, SwitchedOffHearsNoReleaseAndSwitchedOnMidHoldMeasuresFromTheStalePosition) {
    script.PointerDown({100, 100});
    Frame();
    Take();
    // While off, the component neither reports the release nor updates its recorded position,
    // which stays at (100,100). The later movement is therefore 170 - 100 = 70, not the 10 from
    // the new press at 160.
    input.SetEnabled(false);
    script.PointerUp();
    Frame();
    EXPECT_EQ(Take(), "") << "no release while off";
    script.PointerDown({160, 100});
    Frame();
    input.SetEnabled(true);
    script.PointerMove({170, 100});
    Frame();
    EXPECT_EQ(Take(), "H(170,100)D(70,0)") << "no press, movement against the position recorded before";
}

TEST_F(InputControlTest, ASecondPollInTheSameFrameReportsNothingAndTheNextFramePollsAgain) {
    input.PollPointer();
    EXPECT_EQ(Take(), "") << "before the first frame nothing is pressed";
    script.PointerDown({40, 30});
    Frame();
    EXPECT_EQ(Take(), "S(40,30)H(40,30)D(0,0)");
    // Polling by hand after the tick must not raise the press a second time; the next frame's poll
    // then reports as usual.
    input.PollPointer();
    EXPECT_EQ(Take(), "") << "the frame's press was already reported";
    script.PointerMove({50, 30});
    Frame();
    EXPECT_EQ(Take(), "H(50,30)D(10,0)");
}

}  // namespace
}  // namespace legion
