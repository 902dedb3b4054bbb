#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/services/audio.h"
#include "platform/engine/engine.h"

namespace legion {
namespace {

struct ClampCase {
    float given;
    float expected;
};

class AudioVolumeTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(AudioVolumeTest, IsClampedToTheUnitRange) {
    Audio audio;
    audio.SetVolume(GetParam().given);
    EXPECT_FLOAT_EQ(audio.Volume(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, AudioVolumeTest,
                         ::testing::Values(ClampCase{-0.5f, 0.0f}, ClampCase{0.0f, 0.0f}, ClampCase{0.25f, 0.25f},
                                           ClampCase{1.0f, 1.0f}, ClampCase{3.0f, 1.0f},
                                           ClampCase{std::numeric_limits<float>::infinity(), 1.0f},
                                           ClampCase{std::numeric_limits<float>::quiet_NaN(), 0.0f}));

TEST(AudioTest, StartsAtFullVolume) {
    Engine engine;
    EXPECT_FLOAT_EQ(engine.GetAudio().Volume(), 1.0f);
}

TEST(AudioTest, RecordsRequestsInOrderUntilTheyAreTaken) {
    Audio audio;
    audio.SetVolume(0.0f);  // a muted game still asks; the mixer applies the volume
    audio.PlaySound("volley", 0.5f);
    audio.PlaySound("clash", 4.0f);
    ASSERT_EQ(audio.PendingSounds().size(), 2u);
    EXPECT_EQ(audio.PendingSounds()[0].name, "volley");
    EXPECT_FLOAT_EQ(audio.PendingSounds()[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(audio.PendingSounds()[1].volume, 1.0f);

    std::vector<SoundRequest> taken{{"stale", 1.0f}};
    audio.TakePendingSounds(taken);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[1].name, "clash");
    EXPECT_TRUE(audio.PendingSounds().empty());

    audio.PlaySound("win");
    audio.TakePendingSounds(taken);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].name, "win");
}

}  // namespace
}  // namespace legion
