#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/ref.h"

namespace legion {
namespace {

struct Probe : Object {};

// Refs resolve inline through the table's published slots, which move when the table grows.
TEST(ObjectHandle, RefsReadTheirTargetsWhileTheTableGrowsAndNullOnceTheyAreGone) {
    auto first = std::make_unique<Probe>();
    const Ref<Probe> toFirst(first.get());
    std::vector<std::unique_ptr<Probe>> more;
    std::vector<Ref<Probe>> toMore;
    for (int i = 0; i < 5000; ++i) {
        more.push_back(std::make_unique<Probe>());
        toMore.emplace_back(more.back().get());
    }
    EXPECT_EQ(toFirst.Get(), first.get());
    for (size_t i = 0; i < more.size(); i += 997) EXPECT_EQ(toMore[i].Get(), more[i].get());

    const Handle old = first->GetHandle();
    first.reset();
    EXPECT_EQ(toFirst.Get(), nullptr);
    // The freed slot comes back with a new generation: the old handle stays null.
    Probe reuse;
    EXPECT_EQ(reuse.GetHandle().index, old.index);
    EXPECT_EQ(toFirst.Get(), nullptr);
    EXPECT_EQ(Object::Resolve(Handle{1u << 30, 1}), nullptr);
}

// A slot comes back with a new generation each time, until its generations are used up: then it
// is left unused, and a handle to it never reads another object.
TEST(ObjectHandle, AReusedSlotNeverComesBackToAnOldHandlesGeneration) {
    auto first = std::make_unique<Probe>();
    const Ref<Probe> old(first.get());
    const uint32_t index = first->GetHandle().index;
    first.reset();
    bool retired = false;
    for (uint32_t i = 0; i < Object::kLastGeneration + 10 && !retired; ++i) {
        Probe again;
        EXPECT_EQ(old.Get(), nullptr);
        retired = again.GetHandle().index != index;
        if (!retired) {
            ASSERT_GT(again.GetHandle().generation, old.GetHandle().generation);
        }
    }
    EXPECT_TRUE(retired);
}

}  // namespace
}  // namespace legion
