#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace legion {

// What a WAV file's header says about its sound, read before any buffer is made for it.
struct WavFormat {
    int encoding = 0;  // 1 integer PCM, 3 float, 0xFFFE extensible
    int channels = 0;
    int rate = 0;  // frames per second
    int bits = 0;  // per sample
    std::size_t dataBytes = 0;

    // A file larger than this is not one of the game's short effects.
    static constexpr std::size_t maxFileBytes = std::size_t{16} << 20;
    static constexpr int minRate = 8000;
    static constexpr int maxRate = 192000;
    static constexpr int maxChannels = 8;
    // Longer sounds would take tens of megabytes once converted for mixing.
    static constexpr double maxSeconds = 30.0;

    // Reads the RIFF header and checks that the file is a sound the game can hold: a known
    // encoding, sensible rate, channel count and sample size, and a data chunk that the file really
    // has and that lasts at most maxSeconds. Returns what is wrong, or nothing.
    static std::optional<std::string> Check(std::string_view bytes, WavFormat& out);
};

}  // namespace legion
