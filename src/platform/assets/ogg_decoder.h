#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace legion {

// A sound decoded from an Ogg Vorbis file: interleaved 16-bit samples as the file has them.
struct DecodedSound {
    int channels = 0;
    int rate = 0;
    std::vector<int16_t> samples;  // frames times channels
};

// Decodes a whole Ogg Vorbis file held in memory. Returns an empty text on success, else what
// was wrong (the caller names the file). Sounds are short effects, so anything longer than
// kMaxSeconds is refused rather than decoded into a few hundred megabytes.
std::string DecodeOgg(const uint8_t* bytes, size_t size, DecodedSound& out);

inline constexpr int kMaxOggSeconds = 60;

}  // namespace legion
