/*
 * Checks when a component's routines resume and what ends them, by ticking a live engine in fixed
 * steps of 1/60 s. A Waiter on a scene object supplies coroutines that leave traces: frame marks,
 * a flag or lines in a journal. The tests hand such a coroutine to StartRoutine, tick some frames
 * and read the traces. The first step runs inside StartRoutine itself; later steps need a tick.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace legion {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Runs one routine that records the frame on which each of its steps happened.
class Waiter : public Component {
public:
    std::vector<uint64_t> marks;
    bool finished = false;

    Routine WaitGame(float seconds) {
        Mark();
        co_await WaitGameSeconds(seconds);
        Mark();
        finished = true;
    }
    Routine WaitReal(float seconds) {
        Mark();
        co_await WaitRealSeconds(seconds);
        Mark();
        finished = true;
    }
    Routine Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Mark();
            co_await WaitNextFrame();
        }
        finished = true;
    }
    Routine EndOfFrame(std::vector<std::string>* journal) {
        journal->push_back("routine");
        co_await WaitEndOfFrame();
        journal->push_back("end of frame");
        // This wait begins while the end of a frame is being handled, and it must last until the
        // end of the next frame instead of resuming in the same one.
        co_await WaitEndOfFrame();
        journal->push_back("next end of frame");
    }

    void Mark() { marks.push_back(GetEngine().GetTime().FrameCount()); }

protected:
    void OnLateFrame() override {
        if (journal) journal->push_back("late");
    }

public:
    // Not owned. While it is null, OnLateFrame records nothing.
    std::vector<std::string>* journal = nullptr;
};

struct RoutineTest : ::testing::Test {
    Engine engine;
    // Members are initialised in order of declaration, so engine has to stay above the references
    // taken from it.
    Scene& scene = engine.CreateScene("Test");
    Waiter& waiter = scene.CreateObject("w").AddComponent<Waiter>();

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(kFrame);
    }
};

TEST_F(RoutineTest, RunsToItsFirstWaitAtOnce) {
    waiter.StartRoutine(waiter.WaitGame(0.1f));
    EXPECT_EQ(waiter.marks.size(), 1u);
    Frames(5);
    EXPECT_FALSE(waiter.finished);
    Frames(1);  // 6 frames of 1/60 s make 0.1 s
    EXPECT_TRUE(waiter.finished);
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

struct ScaleCase {
    bool real;
    int framesUntilDone;
};

class RoutineScaleTest : public RoutineTest, public ::testing::WithParamInterface<ScaleCase> {};

// At scale 0.1 a frame adds 1/600 s of game time, so 0.5 s takes 300 frames, while real time still
// needs 30. Checking one frame short and then one more pins the exact frame.
TEST_P(RoutineScaleTest, GameWaitsStretchUnderTimeScaleRealWaitsDoNot) {
    engine.GetTime().SetTimeScale(0.1f);
    waiter.StartRoutine(GetParam().real ? waiter.WaitReal(0.5f) : waiter.WaitGame(0.5f));
    Frames(GetParam().framesUntilDone - 1);
    EXPECT_FALSE(waiter.finished);
    Frames(1);
    EXPECT_TRUE(waiter.finished);
}

// The flag alone gives the test name, so a further case would need a new naming rule: names in a
// suite must be unique.
INSTANTIATE_TEST_SUITE_P(Bases, RoutineScaleTest,
                         ::testing::Values(ScaleCase{false, 300},  // 0.5 s of game time = 5 s of frames
                                           ScaleCase{true, 30}),
                         [](const auto& p) { return p.param.real ? "RealTime" : "GameTime"; });

// The first mark is made at once, on frame 1, and the next two ticks add 2 and 3. The third tick
// only ends the loop, so it sets finished without a mark.
TEST_F(RoutineTest, NextFrameWaitsResumeOncePerFrame) {
    Frames(1);
    waiter.StartRoutine(waiter.Frames(3));
    Frames(3);
    EXPECT_TRUE(waiter.finished);
    EXPECT_EQ(waiter.marks, (std::vector<uint64_t>{1, 2, 3}));
}

TEST_F(RoutineTest, EndOfFrameWaitsResumeAfterLateHooksOfTheSameFrame) {
    std::vector<std::string> journal;
    waiter.journal = &journal;
    Frames(1);
    // Drops what the warm-up frame's late hook wrote, so the journal starts with the routine.
    journal.clear();
    waiter.StartRoutine(waiter.EndOfFrame(&journal));
    Frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"routine", "late", "end of frame", "late", "next end of frame"}));
}

// Left alone, a 0.1 s wait ends on the sixth frame, so ten frames show that it is gone. Activating
// the object again does not revive it. finished is not reset between the three parts, so it must
// stay false throughout.
TEST_F(RoutineTest, DeactivationAndStoppingEndRoutines) {
    waiter.StartRoutine(waiter.WaitGame(0.1f));
    waiter.GetSceneObject().SetActive(false);
    Frames(10);
    waiter.GetSceneObject().SetActive(true);
    Frames(10);
    EXPECT_FALSE(waiter.finished);
    EXPECT_EQ(engine.Routines().Count(), 0u);

    RoutineId id = waiter.StartRoutine(waiter.WaitGame(0.1f));
    waiter.StopRoutine(id);
    Frames(10);
    EXPECT_FALSE(waiter.finished);

    waiter.StartRoutine(waiter.WaitGame(0.1f));
    waiter.StopAllRoutines();
    Frames(10);
    EXPECT_FALSE(waiter.finished);
}

TEST_F(RoutineTest, DestroyingTheOwnerEndsItsRoutines) {
    waiter.StartRoutine(waiter.WaitGame(0.1f));
    // The plain reference cannot tell that its component is gone, so a Ref is taken before Destroy
    // and asked afterwards.
    Ref<Waiter> ref(&waiter);
    engine.Destroy(waiter.GetSceneObject());
    Frames(10);
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(RoutineTest, RoutinesDoNotStartOnInactiveObjects) {
    waiter.GetSceneObject().SetActive(false);
    // Calling WaitGame only makes the coroutine; its body has not run, as the empty marks show. An
    // id of 0 means that nothing was started.
    EXPECT_EQ(waiter.StartRoutine(waiter.WaitGame(0.1f)).value, 0u);
    EXPECT_TRUE(waiter.marks.empty());
}

// A routine that deactivates its own object while it runs.
class SelfStopper : public Component {
public:
    int after = 0;
    Routine Run() {
        co_await WaitNextFrame();
        GetSceneObject().SetActive(false);
        ++after;  // the current step still finishes
        co_await WaitNextFrame();
        ++after;
    }
};

// The first tick resumes Run, which deactivates its object and still counts to 1. The wait after
// that is never resumed, so the second count does not happen.
TEST_F(RoutineTest, ARoutineMayStopItself) {
    auto& s = scene.CreateObject("s").AddComponent<SelfStopper>();
    s.StartRoutine(s.Run());
    Frames(5);
    EXPECT_EQ(s.after, 1);
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

}  // namespace
}  // namespace legion
