/*
 * Turns a whole Ogg Vorbis file in memory into interleaved 16-bit samples with stb_vorbis.
 * DecodeOgg opens the stream in an arena that grows on demand, checks channels and rate, then
 * pulls chunks until the decoder yields no more. An empty string means success; any other text is
 * the reason for failure, and out is then left in its default state.
 */
#include "platform/ogg_decoder.h"

#include <climits>
#include <vector>

// The decoder's own source, compiled here; it is C written to be built as one unit.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wunknown-warning-option"
#endif
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

namespace legion {

namespace {

std::string Explained(int error) {
    switch (error) {
        case VORBIS_outofmem: return "out of memory";
        case VORBIS_unexpected_eof: return "the file ends early";
        case VORBIS_invalid_setup:
        case VORBIS_invalid_stream: return "not an Ogg Vorbis stream";
        case VORBIS_missing_capture_pattern: return "not an Ogg file";
        case VORBIS_invalid_first_page:
        case VORBIS_bad_packet_type: return "a damaged first page";
        default: return "a damaged stream (decoder error " + std::to_string(error) + ")";
    }
}

}  // namespace

std::string DecodeOgg(const uint8_t* bytes, size_t size, DecodedSound& out) {
    out = {};
    if (size == 0) return "empty file";
    // The decoder takes the length as an int, so a larger size would not survive the cast below.
    if (size > static_cast<size_t>(INT_MAX)) return "too large";
    // The decoder works in memory we hand it: on some damaged files it leaves its own
    // allocations behind when it gives up, and an arena that goes with this call cannot leak.
    // It says when the arena is too small; a sound's setup fits a few hundred kilobytes.
    std::vector<char> arena;
    // Starts as the out-of-memory code so that the loop condition holds on the first pass.
    int error = VORBIS_outofmem;
    stb_vorbis* v = nullptr;
    // Doubles from 256 KiB to 32 MiB, eight sizes at most. Any other error ends the loop at once,
    // as more memory would not mend the data.
    for (size_t bytesOfArena = 256u << 10; !v && error == VORBIS_outofmem && bytesOfArena <= (32u << 20);
         bytesOfArena *= 2) {
        // The decoder's state lives in this buffer, so it must not be resized or freed while v is
        // open.
        arena.assign(bytesOfArena, 0);
        const stb_vorbis_alloc alloc{arena.data(), static_cast<int>(arena.size())};
        v = stb_vorbis_open_memory(bytes, static_cast<int>(size), &error, &alloc);
    }
    if (!v) return Explained(error);
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.channels < 1 || info.channels > 2) {
        stb_vorbis_close(v);
        return "expected a mono or stereo sound, found " + std::to_string(info.channels) + " channels";
    }
    if (info.sample_rate < 8000 || info.sample_rate > 96000) {
        stb_vorbis_close(v);
        return "expected a rate from 8000 to 96000 Hz, found " + std::to_string(info.sample_rate);
    }
    const size_t maxFrames = static_cast<size_t>(info.sample_rate) * kMaxOggSeconds;
    constexpr int kChunkFrames = 4096;
    std::vector<int16_t> chunk(static_cast<size_t>(kChunkFrames) * static_cast<size_t>(info.channels));
    for (;;) {
        const int frames =
            stb_vorbis_get_samples_short_interleaved(v, info.channels, chunk.data(), static_cast<int>(chunk.size()));
        if (frames <= 0) break;
        // The call is given room in samples but returns frames per channel: 1024 stereo frames are
        // 2048 values to copy.
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + frames * info.channels);
        // Tested after each chunk, so an overlong sound is dropped at most one chunk past the
        // limit instead of being decoded whole.
        if (out.samples.size() / static_cast<size_t>(info.channels) > maxFrames) {
            stb_vorbis_close(v);
            out = {};
            return "longer than " + std::to_string(kMaxOggSeconds) + " seconds";
        }
    }
    // Read before the close, which ends the decoder. The error counts only when nothing was
    // decoded; samples obtained before it are kept.
    const int last = stb_vorbis_get_error(v);
    stb_vorbis_close(v);
    if (out.samples.empty()) {
        out = {};
        return last != VORBIS__no_error ? Explained(last) : "no samples";
    }
    out.channels = info.channels;
    out.rate = static_cast<int>(info.sample_rate);
    return {};
}

}  // namespace legion
