/*
 * Tests the heap that engine objects are allocated from: alignment, separation and reuse of
 * blocks, the stop on a double release, and use from several threads. Overlap is found by filling
 * each block with one byte value and checking it again after other blocks were written. The last
 * test watches the count of blocks handed out to show that scene objects, components and Bullet
 * draw on this heap too.
 */
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/core/object_heap.h"
#include "platform/physics/physics_collision_sphere.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace legion {
namespace {

struct Block {
    unsigned char* p;
    size_t bytes;
    unsigned char fill;
};

void Fill(const Block& b) { std::memset(b.p, b.fill, b.bytes); }

// A block of zero bytes passes whatever happens, so for that size only the pointer itself is
// tested.
bool Intact(const Block& b) {
    for (size_t i = 0; i < b.bytes; ++i) {
        if (b.p[i] != b.fill) return false;
    }
    return true;
}

// Sizes about the edges of the small blocks, and alignments up to a page's: every block is
// aligned, and none overlaps another.
TEST(ObjectHeap, BlocksOfEverySizeAreAlignedAndApart) {
    const size_t sizes[] = {0, 1, 15, 16, 17, 100, 4064, 4079, 4080, 4081, 5000, size_t{1} << 20};
    const size_t alignments[] = {16, 32, 64, 4096};
    std::vector<Block> blocks;
    // Four alignments by twelve sizes use the values 1 to 48, so no two blocks share a fill and an
    // overlap can't go unseen.
    unsigned char fill = 1;
    for (size_t alignment : alignments) {
        for (size_t bytes : sizes) {
            auto* p = static_cast<unsigned char*>(ObjectHeap::Allocate(bytes, alignment));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u) << bytes << " bytes at " << alignment;
            blocks.push_back({p, bytes, fill++});
            Fill(blocks.back());
        }
    }
    // Checked only once every block is written, so damage done by a later block to an earlier one
    // is caught as well.
    for (const Block& b : blocks) EXPECT_TRUE(Intact(b)) << b.bytes << " bytes";
    for (const Block& b : blocks) ObjectHeap::Release(b.p);
}

TEST(ObjectHeap, AReleasedBlockServesTheNextOfItsSize) {
    void* first = ObjectHeap::Allocate(40);
    if (ObjectHeap::RegionBytes() == 0) GTEST_SKIP() << "blocks come from malloc under the sanitizer";
    ObjectHeap::Release(first);
    void* second = ObjectHeap::Allocate(44);  // the same size once rounded
    EXPECT_EQ(second, first);
    ObjectHeap::Release(second);
    ObjectHeap::Release(nullptr);
}

#if GTEST_HAS_DEATH_TEST  // not where no process can be forked (the browser build's suite)
TEST(ObjectHeapDeathTest, ABlockReleasedTwiceStopsTheProgram) {
    void* p = ObjectHeap::Allocate(64);
    ObjectHeap::Release(p);
    // The second release runs in a child process, which leaves this one's heap whole for the tests
    // that follow.
    EXPECT_DEATH(ObjectHeap::Release(p), "");
}
#endif

TEST(ObjectHeap, ThreadsAllocatingAtOnceKeepTheirBlocks) {
    auto work = [](unsigned char seed, bool* ok) {
        std::vector<Block> mine;
        for (int round = 0; round < 20; ++round) {
            for (size_t i = 0; i < 200; ++i) {
                // Sizes run from 8 to 607 bytes. With seed 50, i = 0 gives 58 and i = 16 gives 8 +
                // 642 % 600 = 50.
                const size_t bytes = 8 + (i * 37 + seed) % 600;
                mine.push_back(
                    {static_cast<unsigned char*>(ObjectHeap::Allocate(bytes)), bytes, static_cast<unsigned char>(seed + i)});
                Fill(mine.back());
            }
            // Every second block goes back after a check, so later rounds mix fresh allocations
            // with blocks held since earlier ones. The number kept goes 100, 150, 175 and stays
            // below 200.
            for (size_t i = 0; i < mine.size(); i += 2) {
                if (!Intact(mine[i])) *ok = false;
                ObjectHeap::Release(mine[i].p);
            }
            std::vector<Block> kept;
            for (size_t i = 1; i < mine.size(); i += 2) kept.push_back(mine[i]);
            mine.swap(kept);
        }
        for (const Block& b : mine) {
            if (!Intact(b)) *ok = false;
            ObjectHeap::Release(b.p);
        }
    };
    // Each thread writes only its own flag, and they are read after the joins, so the flags need
    // no lock.
    bool ok[4] = {true, true, true, true};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back(work, static_cast<unsigned char>(t * 50), &ok[t]);
    for (std::thread& t : threads) t.join();
    for (bool each : ok) EXPECT_TRUE(each);
}

TEST(ObjectHeap, ObjectsComponentsAndThePhysicsLibraryLiveThere) {
    Engine engine;
    Scene& scene = engine.CreateScene("Heap");
    // The count is compared with an earlier reading, never with a fixed number, since earlier work
    // has already raised it.
    uint64_t before = ObjectHeap::BlocksHandedOut();
    SceneObject& object = scene.CreateObject("ball");
    EXPECT_GT(ObjectHeap::BlocksHandedOut(), before);
    before = ObjectHeap::BlocksHandedOut();
    object.AddComponent<CollisionSphere>();
    EXPECT_GT(ObjectHeap::BlocksHandedOut(), before);
    before = ObjectHeap::BlocksHandedOut();
    void* bullets = btAlignedAlloc(100, 16);
    // One call to the library must take exactly one block, where creating an object or component
    // may take several.
    EXPECT_EQ(ObjectHeap::BlocksHandedOut(), before + 1);
    btAlignedFree(bullets);
}

}  // namespace
}  // namespace legion
