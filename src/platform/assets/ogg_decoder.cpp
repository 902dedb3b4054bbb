#include "platform/assets/ogg_decoder.h"

#include <climits>
#include <cstring>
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

uint32_t Read32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(b[at + 3]) << 24;
}

// The second packet of the stream (the comment header), put together from the pages it lies on;
// false when the pages end or break off before it is whole.
bool CommentPacket(const uint8_t* bytes, size_t size, std::vector<uint8_t>& packet) {
    int packetIndex = 0;
    size_t at = 0;
    while (at + 27 <= size) {
        if (std::memcmp(bytes + at, "OggS", 4) != 0) return false;
        const size_t segments = bytes[at + 26];
        if (at + 27 + segments > size) return false;
        size_t data = at + 27 + segments;
        for (size_t s = 0; s < segments; ++s) {
            const size_t length = bytes[at + 27 + s];
            if (data + length > size) return false;
            if (packetIndex == 1) packet.insert(packet.end(), bytes + data, bytes + data + length);
            data += length;
            if (length < 255 && ++packetIndex == 2) return true;  // a segment under 255 ends a packet
        }
        at = data;
    }
    return false;
}

// The decoder trusts the counts and lengths of the comment header: a huge one wraps its size
// arithmetic or leaves a list it frees half made. They are checked here against the packet.
bool CommentsFit(const uint8_t* bytes, size_t size) {
    std::vector<uint8_t> p;
    if (!CommentPacket(bytes, size, p) || p.size() < 7 + 8) return false;
    size_t at = 7;  // 3, "vorbis"
    const uint64_t vendor = Read32(p, at);
    at += 4;
    if (vendor > p.size() - at - 4) return false;
    at += vendor;
    const uint64_t comments = Read32(p, at);
    at += 4;
    if (comments > (p.size() - at) / 4) return false;
    for (uint64_t c = 0; c < comments; ++c) {
        const uint64_t length = Read32(p, at);
        at += 4;
        if (length > p.size() - at) return false;
        at += length;
        if (c + 1 < comments && p.size() - at < 4) return false;
    }
    return true;
}

}  // namespace

std::string DecodeOgg(const uint8_t* bytes, size_t size, DecodedSound& out) {
    out = {};
    if (size == 0) return "empty file";
    if (size > static_cast<size_t>(INT_MAX)) return "too large";
    if (size < 4 || std::memcmp(bytes, "OggS", 4) != 0) return "not an Ogg file";
    if (!CommentsFit(bytes, size)) return "a damaged comment header";
    // The decoder works in memory we hand it: on some damaged files it leaves its own
    // allocations behind when it gives up, and an arena that goes with this call cannot leak.
    // It says when the arena is too small; a sound's setup fits a few hundred kilobytes.
    std::vector<char> arena;
    int error = VORBIS_outofmem;
    stb_vorbis* v = nullptr;
    for (size_t bytesOfArena = 256u << 10; !v && error == VORBIS_outofmem && bytesOfArena <= (32u << 20); bytesOfArena *= 2) {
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
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + frames * info.channels);
        if (out.samples.size() / static_cast<size_t>(info.channels) > maxFrames) {
            stb_vorbis_close(v);
            out = {};
            return "longer than " + std::to_string(kMaxOggSeconds) + " seconds";
        }
    }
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
