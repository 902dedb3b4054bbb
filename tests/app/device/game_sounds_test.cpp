#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/device/audio_mixer.h"
#include "sounds/game_sounds.h"

namespace legion {
namespace {

// Every name game code plays has a committed file the mixer accepts, short enough to overlap freely.
TEST(GameSoundsContent, EveryNameHasAShortPlayableFile) {
    app::AudioMixer mixer;
    for (const char* name : GameSounds::all) {
        const std::filesystem::path file = std::filesystem::path(LEGION_ASSET_DIR) / "sounds" / (std::string(name) + ".wav");
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        EXPECT_EQ(mixer.Load(name, file), "") << name;
        // Mono, 16-bit, 22050 Hz: two seconds are 88200 bytes of samples after a 44-byte header.
        EXPECT_LE(std::filesystem::file_size(file), 44u + 88200u) << name;
    }
}

}  // namespace
}  // namespace legion
