/*
 * Walks the chunks of a RIFF file held in memory as far as its data chunk, then judges the format
 * it met on the way. Check fills out as it reads and returns at the first problem, so out may be
 * partly filled after a failure. The messages are predicates without a subject, such as "has no
 * data chunk".
 */
#include "platform/assets/wav_format.h"

#include <algorithm>

namespace legion {

namespace {

// Goes from the last byte to the first, since the lowest comes first in the file: 10 01 00 00 in
// hex gives 0x110. The caller must make sure that four bytes are there.
uint32_t Little32(std::string_view bytes, std::size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

uint16_t Little16(std::string_view bytes, std::size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

}  // namespace

std::optional<std::string> WavFormat::Check(std::string_view bytes, WavFormat& out) {
    if (bytes.size() > maxFileBytes) return "is larger than " + std::to_string(maxFileBytes) + " bytes";
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        return std::string("is not a RIFF WAVE file");
    }
    bool haveFormat = false;
    std::size_t at = 12;
    while (true) {
        // at never passes the end of the file, so this unsigned subtraction cannot wrap.
        if (bytes.size() - at < 8) return std::string(haveFormat ? "has no data chunk" : "has no format chunk");
        const std::string_view id = bytes.substr(at, 4);
        const std::size_t size = Little32(bytes, at + 4);
        const std::size_t body = at + 8;
        const std::size_t left = bytes.size() - body;
        if (id == "data") {
            if (!haveFormat) return std::string("has its data before its format chunk");
            if (size > left) {
                return "claims " + std::to_string(size) + " bytes of sound but holds " + std::to_string(left);
            }
            out.dataBytes = size;
            break;
        }
        if (size > left) return "has a chunk longer than the file";
        if (id == "fmt ") {
            // The last field read below, the sample size, ends at byte 16 of the chunk.
            if (size < 16) return std::string("has a format chunk of only ") + std::to_string(size) + " bytes";
            out.encoding = Little16(bytes, body);
            out.channels = Little16(bytes, body + 2);
            // Capped so that a huge rate does not turn negative as an int; it then fails the
            // maxRate test.
            out.rate = static_cast<int>(std::min<uint32_t>(Little32(bytes, body + 4), 0x7fffffff));
            out.bits = Little16(bytes, body + 14);
            haveFormat = true;
        }
        // Chunks are padded to an even length.
        at = body + size + (size & 1);
        if (at > bytes.size()) return std::string("ends inside a chunk");
    }
    if (out.encoding != 1 && out.encoding != 3 && out.encoding != 0xFFFE) {
        return "has encoding " + std::to_string(out.encoding) + ", not integer PCM or float";
    }
    if (out.channels < 1 || out.channels > maxChannels) {
        return "has " + std::to_string(out.channels) + " channels, expected 1 to " + std::to_string(maxChannels);
    }
    if (out.rate < minRate || out.rate > maxRate) {
        return "has a rate of " + std::to_string(out.rate) + " Hz, expected " + std::to_string(minRate) + " to " +
               std::to_string(maxRate);
    }
    if (out.bits != 8 && out.bits != 16 && out.bits != 24 && out.bits != 32) {
        return "has " + std::to_string(out.bits) + "-bit samples, expected 8, 16, 24 or 32";
    }
    // The checks above leave at least one channel and 8 bits, so the division below is never by
    // zero. 176400 bytes of 16-bit stereo make 4-byte frames, 44100 of them, which is 1 second at
    // 44100 Hz; an incomplete last frame is not counted.
    const std::size_t frameBytes = static_cast<std::size_t>(out.channels) * static_cast<std::size_t>(out.bits / 8);
    const double seconds = static_cast<double>(out.dataBytes / frameBytes) / out.rate;
    if (seconds > maxSeconds) {
        return "lasts " + std::to_string(static_cast<int>(seconds)) + " s, more than the " +
               std::to_string(static_cast<int>(maxSeconds)) + " s a sound may";
    }
    return std::nullopt;
}

}  // namespace legion
