#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/core/routine_frame_pool.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "support/frame_ticks.h"

namespace legion {
namespace {

// Routines whose frames differ in size by the buffer they keep across a wait.
class Holder : public Component {
public:
    int ended = 0;

    template <size_t N>
    Routine Hold(int frames) {
        std::array<unsigned char, N> buffer{};
        buffer[N - 1] = 1;
        for (int i = 0; i < frames; ++i) co_await WaitNextFrame();
        ended += buffer[N - 1];
    }
};

struct RoutineFramePoolTest : ::testing::Test {
    Engine engine;
    Holder& holder = engine.CreateScene("Test").CreateObject("h").AddComponent<Holder>();
    const RoutineFramePool& pool = engine.Routines().FramePool();
};

TEST_F(RoutineFramePoolTest, RestartedRoutinesTakeTheFramesOfEndedOnes) {
    // Two sizes alive at once, as a small frame must not take the block a larger one needs.
    for (int round = 0; round < 5; ++round) {
        holder.StartRoutine(holder.Hold<8>(1));
        holder.StartRoutine(holder.Hold<1000>(2));
        EXPECT_EQ(pool.BlocksInUse(), 2u);
        test::TickFrames(engine, 3);
        EXPECT_EQ(pool.BlocksInUse(), 0u);
        EXPECT_EQ(pool.HeapAllocations(), 2u) << "round " << round;
    }
    EXPECT_EQ(holder.ended, 10);
    EXPECT_EQ(pool.KeptBlocks(), 2u);
}

TEST_F(RoutineFramePoolTest, StoppedRoutinesGiveTheirFramesBack) {
    const RoutineId first = holder.StartRoutine(holder.Hold<8>(100));
    holder.StopRoutine(first);
    test::TickFrames(engine, 1);
    EXPECT_EQ(pool.BlocksInUse(), 0u);
    holder.StartRoutine(holder.Hold<8>(100));
    holder.GetSceneObject().SetActive(false);
    test::TickFrames(engine, 1);
    holder.GetSceneObject().SetActive(true);
    holder.StartRoutine(holder.Hold<8>(1));
    test::TickFrames(engine, 2);
    EXPECT_EQ(pool.HeapAllocations(), 1u);
    EXPECT_EQ(pool.BlocksInUse(), 0u);
    EXPECT_EQ(holder.ended, 1);
}

TEST_F(RoutineFramePoolTest, FramesTooLargeToKeepComeFromTheHeapEachTime) {
    for (int round = 0; round < 3; ++round) {
        holder.StartRoutine(holder.Hold<RoutineFramePool::kLargestPooled + 1>(1));
        test::TickFrames(engine, 2);
    }
    EXPECT_EQ(holder.ended, 3);
    EXPECT_EQ(pool.HeapAllocations(), 3u);
    EXPECT_EQ(pool.KeptBlocks(), 0u);
    EXPECT_EQ(pool.BlocksInUse(), 0u);
}

// A routine made but never started lives as long as whoever holds it; run under the address
// sanitiser, these catch a frame freed twice, into a pool that is gone, or never.
TEST(RoutineFrameLifetime, ARoutineMayOutliveTheEngineWhosePoolItCameFrom) {
    auto engine = std::make_unique<Engine>();
    auto& holder = engine->CreateScene("Test").CreateObject("h").AddComponent<Holder>();
    Routine late = holder.Hold<8>(1);
    Routine lateLarge = holder.Hold<RoutineFramePool::kLargestPooled * 2>(1);
    EXPECT_EQ(engine->Routines().FramePool().BlocksInUse(), 2u);
    engine.reset();
}

TEST(RoutineFrameLifetime, ARoutineMadeWithoutAnEngineEndsInsideOne) {
    Holder holder;
    Routine early = holder.Hold<8>(1);
    Engine engine;
    early = Routine();
    EXPECT_EQ(engine.Routines().FramePool().HeapAllocations(), 0u);
    EXPECT_EQ(engine.Routines().FramePool().KeptBlocks(), 0u);
}

}  // namespace
}  // namespace legion
