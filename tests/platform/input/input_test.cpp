/*
 * Feeds pointer, finger and escape events into the engine's input and checks the state that each
 * frame reports. Events given to a source between two ticks are seen together in the next tick,
 * which turns them into pressed and released, true for one frame, and held, the state at its end.
 * The scripted source plays the events in most tests, the device source tells mouse from fingers,
 * and a table of cases covers two or more fingers with multi-touch off and on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/device_input_source.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"

namespace legion {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct InputTest : ::testing::Test {
    Engine engine;
    Input& input = engine.GetInput();
    ScriptedInputSource& script = input.UseSource<ScriptedInputSource>();

    // Ticks first, so events queued before the call belong to the frame it returns. The result is
    // a reference, so check it before ticking again.
    const PointerState& Frame() {
        engine.Tick(kFrame);
        return input.Pointer();
    }
    bool EscapeInNextFrame() {
        engine.Tick(kFrame);
        return input.EscapePressed();
    }
};

// Positions are compared exactly, which works because they pass through without arithmetic. The
// pointer's z is expected to be 0.
void ExpectState(const PointerState& p, bool pressed, bool held, bool released, const glm::vec2& position) {
    EXPECT_EQ(p.pressed, pressed);
    EXPECT_EQ(p.held, held);
    EXPECT_EQ(p.released, released);
    EXPECT_EQ(p.position, glm::vec3(position, 0.0f));
}

// A tap shorter than a frame must not get lost: both edges are set although held is false, as the
// finger is up again when the frame ends. The next frame clears the edges and keeps the position.
TEST_F(InputTest, PressAndReleaseInOneFrameAreBothReported) {
    script.PointerDown({10, 20});
    script.PointerUp();
    ExpectState(Frame(), true, false, true, {10, 20});
    ExpectState(Frame(), false, false, false, {10, 20});
}

TEST_F(InputTest, HeldPointerFollowsItsFingerAndKeepsItsPlaceAfterRelease) {
    script.PointerDown({10, 20});
    ExpectState(Frame(), true, true, false, {10, 20});
    ExpectState(Frame(), false, true, false, {10, 20});
    script.PointerMove({30, 40});
    script.PointerMove({35, 45});
    // Of several moves in one frame the last one counts.
    ExpectState(Frame(), false, true, false, {35, 45});
    script.PointerUp();
    ExpectState(Frame(), false, false, true, {35, 45});
    ExpectState(Frame(), false, false, false, {35, 45});
}

// Both edges show in one frame, and held is true because the new press is still down at its end.
// The position is that of the new press, not of the release.
TEST_F(InputTest, ReleaseThenNewPressInOneFrameEndsHeld) {
    script.PointerDown({1, 1});
    Frame();
    script.PointerUp();
    script.PointerDown({5, 5});
    ExpectState(Frame(), true, true, true, {5, 5});
}

// Two presses in one frame count as one, and nothing is carried over to the frame after it.
TEST_F(InputTest, EscapeCountsForTheFrameItWasPressedIn) {
    EXPECT_FALSE(EscapeInNextFrame());
    script.PressEscape();
    script.PressEscape();
    EXPECT_TRUE(EscapeInNextFrame());
    EXPECT_FALSE(EscapeInNextFrame());
}

// The new source knows of no finger, yet the press begun under the old one must still end, so that
// whoever follows a drag sees its release. It comes once, at the last known place. script is not
// used after the swap.
TEST_F(InputTest, ReplacingTheSourceReleasesAHeldPointer) {
    script.PointerDown({1, 1});
    Frame();
    input.UseSource<ScriptedInputSource>();
    ExpectState(Frame(), false, false, true, {1, 1});
    ExpectState(Frame(), false, false, false, {1, 1});
}

TEST(InputDeviceTest, MouseMovesThePointerWithoutAButtonFingersDoNot) {
    Engine engine;
    Input& input = engine.GetInput();
    DeviceInputSource& device = input.UseSource<DeviceInputSource>();
    device.MouseMoved({100, 200});
    engine.Tick(kFrame);
    ExpectState(input.Pointer(), false, false, false, {100, 200});

    // This finger never went down, so its move is ignored and the mouse position stays.
    device.FingerMoved(3, {7, 7});
    engine.Tick(kFrame);
    EXPECT_EQ(input.Pointer().position, glm::vec3(100, 200, 0));

    device.MouseButtonDown({110, 210});
    device.MouseMoved({120, 220});
    device.MouseButtonUp({125, 225});
    engine.Tick(kFrame);
    // Down, move and up fall into one frame, so the pointer ends where the button was let go.
    ExpectState(input.Pointer(), true, false, true, {125, 225});
}

// Two fingers, frame by frame, with the multi-touch switch off and on.
struct FingerOp {
    enum Kind { Down, Move, Up } kind;
    int finger;
    // Lifting a finger carries no place, so the Up entries leave this out.
    glm::vec2 position{0.0f};
};

// The ops are played in order before a single tick; the other fields are what the pointer must
// report after it.
struct FrameStep {
    std::vector<FingerOp> ops;
    bool pressed;
    bool held;
    bool released;
    glm::vec2 position;
};

// name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct TouchCase {
    std::string name;
    bool multiTouch;
    std::vector<FrameStep> frames;
};

class MultiTouchTest : public ::testing::TestWithParam<TouchCase> {};

TEST_P(MultiTouchTest, PointerFollowsTheRightFinger) {
    Engine engine;
    Input& input = engine.GetInput();
    ScriptedInputSource& script = input.UseSource<ScriptedInputSource>();
    input.SetMultiTouch(GetParam().multiTouch);
    int frame = 0;
    for (const FrameStep& step : GetParam().frames) {
        for (const FingerOp& op : step.ops) {
            if (op.kind == FingerOp::Down) script.PointerDown(op.position, op.finger);
            if (op.kind == FingerOp::Move) script.PointerMove(op.position, op.finger);
            if (op.kind == FingerOp::Up) script.PointerUp(op.finger);
        }
        engine.Tick(kFrame);
        // Adds the frame's index, counted from 0, to a failure message, as all frames of a case
        // share the same check.
        SCOPED_TRACE("frame " + std::to_string(frame++));
        ExpectState(input.Pointer(), step.pressed, step.held, step.released, step.position);
    }
}

// The fingers stay well apart, so a pointer following the wrong one cannot match by chance.
const glm::vec2 kA{10, 10};
const glm::vec2 kA2{12, 14};
const glm::vec2 kB{500, 500};
const glm::vec2 kB2{520, 530};
const glm::vec2 kC{80, 90};

// With multi-touch off, the pointer belongs to the finger that took it. Another finger already
// down never inherits it: in the second case finger 1 must lift and press again, and in the third
// the new finger 2 gets it while finger 1 still rests. With it on, finger 1 is tracked while
// finger 0 leads, so when 0 lifts at kA the pointer jumps to kB2 and stays held, with no edge
// reported. Only the last finger to lift gives the release.
INSTANTIATE_TEST_SUITE_P(
    Fingers, MultiTouchTest,
    ::testing::Values(TouchCase{"OffSecondFingerChangesNothing",
                                false,
                                {{{{FingerOp::Down, 0, kA}}, true, true, false, kA},
                                 {{{FingerOp::Down, 1, kB}}, false, true, false, kA},
                                 {{{FingerOp::Move, 1, kB2}, {FingerOp::Move, 0, kA2}}, false, true, false, kA2},
                                 {{{FingerOp::Up, 1}}, false, true, false, kA2},
                                 {{{FingerOp::Up, 0}}, false, false, true, kA2}}},
                      TouchCase{"OffFirstLiftReleasesWhileSecondStays",
                                false,
                                {{{{FingerOp::Down, 0, kA}}, true, true, false, kA},
                                 {{{FingerOp::Down, 1, kB}}, false, true, false, kA},
                                 {{{FingerOp::Up, 0}}, false, false, true, kA},
                                 {{{FingerOp::Move, 1, kB2}}, false, false, false, kA},
                                 {{{FingerOp::Up, 1}}, false, false, false, kA},
                                 {{{FingerOp::Down, 1, kB}}, true, true, false, kB}}},
                      TouchCase{"OffNextFingerTakesAFreePointer",
                                false,
                                {{{{FingerOp::Down, 0, kA}, {FingerOp::Down, 1, kB}}, true, true, false, kA},
                                 {{{FingerOp::Up, 0}}, false, false, true, kA},
                                 {{{FingerOp::Down, 2, kC}}, true, true, false, kC}}},
                      TouchCase{"OnPointerPassesToTheRemainingFinger",
                                true,
                                {{{{FingerOp::Down, 0, kA}}, true, true, false, kA},
                                 {{{FingerOp::Down, 1, kB}, {FingerOp::Move, 1, kB2}}, false, true, false, kA},
                                 {{{FingerOp::Up, 0}}, false, true, false, kB2},
                                 {{{FingerOp::Move, 1, kB}}, false, true, false, kB},
                                 {{{FingerOp::Up, 1}}, false, false, true, kB}}}),
    [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace legion
