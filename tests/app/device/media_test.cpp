/*
 * Exercises the audio mixer, the font atlas and the PNG writer on real files. Loading and writing
 * report through a string that is empty on success and otherwise says what failed, so the tests
 * compare it with "" or search it for the path. A sound has to be loaded under a name before Play
 * can start it, and the tests pull the audio themselves by calling Mix, then judge the buffer by
 * its peak. Scratch files get their names from TempPath and are removed when a test is done with
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "app/device/audio_mixer.h"
#include "app/device/font_atlas.h"
#include "app/device/png_file.h"

namespace legion::app {
namespace {

// The process id keeps test processes running at the same time from sharing a file. Only the path
// is built; nothing is created.
std::filesystem::path TempPath(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("legion-media-test-" + std::to_string(::getpid()) + "-" + name);
}

// A mono 16-bit WAV of a 440 Hz tone, written by hand so the test needs no asset.
void WriteTone(const std::filesystem::path& file, int rate, int samples) {
    std::ofstream out(file, std::ios::binary);
    // Writes the bytes in memory order, which matches the little-endian WAV layout only on a
    // little-endian machine.
    auto u32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus 2 per
    // sample, so 2205 samples give 4446.
    u32(36 + static_cast<uint32_t>(samples) * 2);
    out.write("WAVEfmt ", 8);
    // The format chunk is 16 bytes long; the two 1s after it mean PCM and one channel.
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    // Bytes per second: one channel of 2 bytes a sample, so 22050 Hz gives 44100.
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(static_cast<uint32_t>(samples) * 2);
    for (int i = 0; i < samples; ++i) {
        // An amplitude of 16000 out of 32768 peaks near 0.49, clear of clipping. Going through
        // int16_t first keeps negative samples as two's complement; a negative double cast
        // straight to uint16_t would be undefined.
        u16(static_cast<uint16_t>(static_cast<int16_t>(16000 * std::sin(i * 2 * 3.14159265 * 440 / rate))));
    }
}

// Looks at the samples of all channels together; an empty buffer gives 0.
float Peak(const std::vector<float>& buffer) {
    float peak = 0.0f;
    for (float v : buffer) peak = std::max(peak, std::abs(v));
    return peak;
}

TEST(AudioMixerTest, PlaysAConvertedSoundUnderTheMasterVolumeUntilItEnds) {
    const auto wav = TempPath("tone.wav");
    WriteTone(wav, 22050, 2205);  // 0.1 s at half the device rate: conversion doubles it
    AudioMixer mixer;
    ASSERT_EQ(mixer.Load("tone", wav), "");
    std::vector<float> buffer(512 * AudioMixer::kChannels);

    mixer.Play("tone", 1.0f);
    // The converted tone is about 4410 frames long, so this first buffer of 512 lies well inside
    // it.
    mixer.Mix(buffer.data(), 512);
    const float full = Peak(buffer);
    EXPECT_GT(full, 0.3f);

    mixer.SetMasterVolume(0.0f);
    // Most of the tone is still to come here, so silence can only be the work of the master
    // volume.
    mixer.Mix(buffer.data(), 512);
    EXPECT_EQ(Peak(buffer), 0.0f);

    mixer.SetMasterVolume(1.0f);
    for (int i = 0; i < 20; ++i) mixer.Mix(buffer.data(), 512);  // well past 0.1 s
    EXPECT_EQ(mixer.Playing(), 0);
    std::filesystem::remove(wav);
}

TEST(AudioMixerTest, BadFilesAreReportedByName) {
    const auto bad = TempPath("bad.wav");
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // reads it.
    std::ofstream(bad) << "not a wave";
    AudioMixer mixer;
    EXPECT_NE(mixer.Load("bad", bad).find(bad.string()), std::string::npos);
    EXPECT_NE(mixer.Load("missing", TempPath("missing.wav")).find("missing.wav"), std::string::npos);
    mixer.Play("missing", 1.0f);  // unknown names play nothing
    EXPECT_EQ(mixer.Playing(), 0);
    std::filesystem::remove(bad);
}

// Mix buffers of 512 frames a sound sounds for, played alone.
int BuffersUntilSilent(AudioMixer& mixer, const std::string& name) {
    std::vector<float> buffer(512 * AudioMixer::kChannels);
    mixer.Play(name, 1.0f);
    int buffers = 0;
    float peak = 0.0f;
    // Waits for the whole mixer to fall silent, so nothing else may be playing on entry. The cap
    // ends the loop if a sound never finishes.
    while (mixer.Playing() > 0 && buffers < 10000) {
        mixer.Mix(buffer.data(), 512);
        peak = std::max(peak, Peak(buffer));
        ++buffers;
    }
    // Without this a sound that decodes to silence would still pass on length alone. An ASSERT
    // cannot be used in a function that returns a value.
    EXPECT_GT(peak, 0.1f) << name;
    return buffers;
}

// The test tone encoded by a real Vorbis encoder (tools/blender/ogg_sound.py) plays as long and
// as loud as the WAV it was made from.
TEST(AudioMixerTest, AnOggVorbisSoundPlaysLikeTheWavItWasMadeFrom) {
    const std::filesystem::path data = std::filesystem::path(LEGION_ASSET_DIR) / "../tests/data";
    AudioMixer mixer;
    ASSERT_EQ(mixer.Load("wav", std::filesystem::path(LEGION_ASSET_DIR) / "sounds/test_tone.wav"), "");
    ASSERT_EQ(mixer.Load("ogg", data / "test_tone.ogg"), "");
    const int wav = BuffersUntilSilent(mixer, "wav");
    const int ogg = BuffersUntilSilent(mixer, "ogg");
    // Keeps two sounds that both end at once from passing as equally long.
    EXPECT_GT(wav, 10);
    EXPECT_NEAR(ogg, wav, 2);  // the encoder pads its last block
}

TEST(AudioMixerTest, DamagedOggFilesAreReportedByName) {
    const std::filesystem::path data = std::filesystem::path(LEGION_ASSET_DIR) / "../tests/data";
    std::ifstream in(data / "test_tone.ogg", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A missing file would read as an empty string; the size check also makes sure that the
    // 200-byte cut below really cuts something.
    ASSERT_GT(whole.size(), 400u);
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;
    };
    // A comment count the header has no room for: eight bytes a comment wrapped the decoder's
    // sizes and made it free a list it never made.
    std::string manyComments = whole;
    // The comment header packet starts with the type byte 3 and the word vorbis, 7 bytes in all.
    const size_t header = manyComments.find("\x03vorbis");
    ASSERT_NE(header, std::string::npos);
    // A 32-bit little-endian vendor length follows those 7 bytes. Its low two bytes are enough for
    // a vendor text under 65536 bytes, and the uint8_t casts stop high bytes from being
    // sign-extended.
    const size_t vendor = static_cast<uint8_t>(manyComments[header + 7]) | static_cast<uint8_t>(manyComments[header + 8]) << 8;
    // The comment count sits after 7 bytes of packet start, 4 of length and the vendor text. The
    // new count is 0x20000001; times 8 it is 0x100000008, which wraps to 8 in 32 bits. The
    // explicit length 4 keeps the zero bytes in the string.
    manyComments.replace(header + 11 + vendor, 4, std::string("\x01\x00\x00\x20", 4));
    const Case cases[] = {
        {"empty.ogg", "", "empty file"},
        {"comments.ogg", manyComments, "a damaged comment header"},
        {"text.ogg", "not a sound at all, just words", "not an Ogg file"},
        {"cut.ogg", whole.substr(0, 200), "not a readable Ogg Vorbis file"},
    };
    AudioMixer mixer;
    for (const Case& c : cases) {
        const auto file = TempPath(c.name);
        std::ofstream(file, std::ios::binary) << c.bytes;
        const std::string error = mixer.Load(c.name, file);
        EXPECT_NE(error.find(file.string()), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << c.name << ": " << error;
        // A refused file must not leave its name registered.
        EXPECT_FALSE(mixer.Has(c.name));
        std::filesystem::remove(file);
    }
}

TEST(AudioMixerTest, EveryCommittedSoundLoadsAndPlays) {
    AudioMixer mixer;
    int sounds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(LEGION_ASSET_DIR) / "sounds")) {
        if (entry.path().extension() != ".wav" && entry.path().extension() != ".ogg") continue;
        const std::string name = entry.path().stem().string();
        ASSERT_EQ(mixer.Load(name, entry.path()), "") << entry.path();
        // The sounds are all started before the single Mix below, so the peak checked there is
        // that of their sum.
        mixer.Play(name, 1.0f);
        ++sounds;
    }
    EXPECT_GE(sounds, 1);  // the test tone at least
    std::vector<float> buffer(256 * AudioMixer::kChannels);
    mixer.Mix(buffer.data(), 256);
    EXPECT_GT(Peak(buffer), 0.0f);
}

TEST(FontAtlasTest, LaysOutTextOnTheBaselineScaledToItsSize) {
    FontAtlas font;
    ASSERT_EQ(font.Load(std::filesystem::path(LEGION_FONT_DIR) / "DejaVuSans-Bold.ttf"), "");
    const auto quads = font.Layout("Level 1", 32.0f);
    // The space gets a quad too: five letters, a space and a digit make 7.
    ASSERT_EQ(quads.size(), 7u);
    EXPECT_LT(quads[0].max.x, quads[1].min.x + 1.0f);  // glyphs advance to the right
    EXPECT_NEAR(font.Width("Level 1", 64.0f), 2.0f * font.Width("Level 1", 32.0f), 0.01f);
    EXPECT_GT(quads[0].max.y, 10.0f);                                     // "L" stands above its baseline
    // Five bytes of UTF-8 decode to two code points, one from two bytes and one from three.
    EXPECT_EQ(FontAtlas::CodePoints("\xC3\xA9\xE2\x82\xAC").size(), 2u);  // e-acute, then the euro sign as '?'
    EXPECT_EQ(FontAtlas::CodePoints("\xE2\x82\xAC")[0], '?');
}

TEST(FontAtlasTest, MissingFontIsReported) {
    FontAtlas font;
    EXPECT_NE(font.Load("/nonexistent/font.ttf").find("/nonexistent/font.ttf"), std::string::npos);
    EXPECT_FALSE(font.Loaded());
}

TEST(PngFileTest, WritesAPngAndRefusesAnEmptyPicture) {
    const auto file = TempPath("shot.png");
    std::vector<uint8_t> pixels(4 * 4 * 4, 200);
    EXPECT_EQ(WritePngBottomUp(file, 4, 4, pixels), "");
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    // The first byte of the PNG signature is not a letter; the name follows in bytes 1 to 3.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_NE(WritePngBottomUp(file, 0, 0, {}), "");
    // The picture is valid here, so the error has to come from the folder that does not exist.
    EXPECT_NE(WritePngBottomUp("/nonexistent/dir/shot.png", 4, 4, pixels), "");
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace legion::app
