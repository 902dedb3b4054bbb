// Content that is well formed but asks for what the game will not do: a particle effect of two
// billion particles, a level catalogue with an empty slot, a sound that claims gigabytes. The asset
// check reports each; at play the game holds to its limits and goes on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/device/audio_mixer.h"
#include "game_flow/level_controller.h"
#include "game_flow/level_data.h"
#include "platform/assets/asset_check.h"
#include "platform/assets/asset_library.h"
#include "platform/engine/engine.h"
#include "platform/render/particle_effect.h"
#include "platform/core/scene.h"
#include "platform/assets/scene_director.h"
#include "platform/core/scene_object.h"
#include "platform/services/settings_store.h"
#include "support/log_capture.h"
#include "support/temp_assets.h"
#include "support/temp_folder.h"

namespace legion {
namespace {

using test::TempAssets;

// Runs the asset check over the whole folder and turns each error into its full text, so the tests
// compare the path, field and wording a person would read. An empty result means the check found
// nothing wrong.
std::vector<std::string> Problems(const std::string& root) {
    std::vector<std::string> lines;
    for (const AssetError& e : CheckAssetFolder(root).errors) lines.push_back(e.ToString());
    return lines;
}

// Matches by substring, so a case may give a whole message or only its telling part. An empty list
// holds nothing and gives false.
bool AnyHolds(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// The scene has one object with one component, which is why the expected paths start with
// objects[0].components[0]. The fields are pasted in as raw JSON, neither quoted nor escaped, so
// they must be a complete JSON object.
std::string SceneWith(const std::string& type, const std::string& fields) {
    return R"({"objects": [{"name": "x", "components": [{"type": ")" + type + R"(", "fields": )" + fields + "}]}]}";
}

struct LimitCase {
    const char* label;
    std::string scene;
    std::vector<std::string> reported;  // parts of the problems the check must report
};

// GoogleTest finds this overload through the argument's namespace and prints the label in its
// output instead of the raw bytes of the struct.
void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.label; }

class ContentLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ContentLimitTest, IsReportedByTheAssetCheck) {
    const LimitCase& c = GetParam();
    TempAssets assets;
    assets.Write("scenes/hostile.scene.json", c.scene);
    const std::vector<std::string> problems = Problems(assets.Root());
    for (const std::string& part : c.reported) {
        EXPECT_TRUE(AnyHolds(problems, part)) << part << " not among " << ::testing::PrintToString(problems);
    }
    // Finding each part is not enough: the totals must match too, so an extra problem also fails.
    // For a case with nothing to report the loop above does not run, and this line is the whole
    // test.
    EXPECT_EQ(problems.size(), c.reported.size()) << ::testing::PrintToString(problems);
}

// The limit itself is allowed: 10000 passes in all three fields, while 2000000000 and -5 are
// reported. The labels become test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentLimitTest,
    ::testing::Values(
        LimitCase{"HugeParticleEffect",
                  SceneWith("ParticleEffect", R"({"maxParticles": 2000000000, "rate": 1e9, "burstCount": 2000000000})"),
                  {"scenes/hostile.scene.json: objects[0].components[0].maxParticles: expected a value from 0 to 10000",
                   "components[0].rate: expected a value from 0 to 10000",
                   "components[0].burstCount: expected a value from 0 to 10000"}},
        LimitCase{"NegativeRate", SceneWith("ParticleEffect", R"({"rate": -5})"), {"components[0].rate"}},
        LimitCase{"ParticlesAtTheLimit",
                  SceneWith("ParticleEffect", R"({"maxParticles": 10000, "rate": 10000, "burstCount": 10000})"),
                  {}},
        LimitCase{"EmptyCatalogueSlot",
                  SceneWith("LevelController", R"({"levels": [null]})"),
                  {"scenes/hostile.scene.json: objects[0].components[0].levels[0]: an empty entry (null)"}}),
    [](const ::testing::TestParamInfo<LimitCase>& param) { return std::string(param.param.label); });

// The same effect in play: the scene loads (with a warning naming the file), and no frame makes
// more than the limit.
TEST(ContentLimits, AHugeEffectIsHeldToTheLimitWhereParticlesAreMade) {
    TempAssets assets;
    assets.Write("scenes/hostile.scene.json",
                 SceneWith("ParticleEffect", R"({"maxParticles": 2000000000, "rate": 1e9, "burstCount": 2000000000,
                                                 "startLifetime": 1000})"));
    // The capture starts before the engine exists and the scene loads. The first captured line is
    // expected to name the scene file, so a message logged earlier in the engine's start would
    // break the test.
    LogCapture capture;
    Engine engine;
    engine.Director().Assets().SetRoot(assets.Root());
    Scene* scene = engine.Director().LoadNow("hostile");
    ASSERT_NE(scene, nullptr);
    // Three fields are out of range, maxParticles, rate and burstCount, so at least one warning is
    // expected for each. The scene must still load.
    EXPECT_GE(capture.Count(LogLevel::Warning), 3U);
    EXPECT_NE(capture.Lines().at(0).text.find("scenes/hostile.scene.json"), std::string::npos);
    ParticleEffect* fx = scene->RootObjects().at(0)->GetComponent<ParticleEffect>();
    ASSERT_NE(fx, nullptr);
    // 120 frames of 1/60 cover two seconds. The startLifetime of 1000 is there so that particles
    // pile up instead of dying off, which lets the count reach the limit and stay there. The
    // assertion inside the loop stops at the first frame that goes over.
    for (int frame = 0; frame < 120; ++frame) {
        engine.Tick(1.0f / 60.0f);
        ASSERT_LE(fx->Particles().size(), static_cast<size_t>(ParticleEffect::particleLimit));
    }
    EXPECT_EQ(fx->Particles().size(), static_cast<size_t>(ParticleEffect::particleLimit));
    fx->Emit(2000000000);  // from code, too, only what fits is made
    EXPECT_EQ(fx->Particles().size(), static_cast<size_t>(ParticleEffect::particleLimit));
}

// Past the catalogue, an empty slot is never drawn, whatever the stored progress says.
TEST(ContentLimits, AnEmptyCatalogueSlotIsNeverDrawn) {
    // Declared before the engine, so the folder is removed only after the engine that uses it has
    // been destroyed.
    test::TempFolder data;
    Engine engine;
    engine.SetDataDir(data.Path());
    LevelController& catalogue = engine.CreateScene("Main").CreateObject("c").AddComponent<LevelController>();
    auto level = std::make_shared<LevelData>();
    level->SetAssetPath("levels/only.asset.json");
    // Empty slots stand on both sides of the one real level, so neither the first nor the last
    // position can be drawn without failing the test.
    catalogue.levels = {nullptr, level, nullptr};
    // Repetition makes a random slip show: if the three slots were drawn evenly, twenty draws
    // would all hit the real level only once in 3^20 runs, about 3.5 billion.
    for (int draw = 0; draw < 20; ++draw) {
        const std::shared_ptr<const LevelData> drawn = catalogue.GetRandomLevelData();
        // This has to be an assertion that ends the test, because the next line dereferences the
        // drawn level.
        ASSERT_EQ(drawn, level);
        LevelController::SetPassed(*drawn, true);  // won: the next draw starts a new cycle
    }
    // With nothing but empty slots there is no level to give, and the draw must return null.
    catalogue.levels = {nullptr};
    EXPECT_EQ(catalogue.GetRandomLevelData(), nullptr);
}

// A WAV file of the given header; `claimed` is the data chunk's stated size, `held` what follows.
std::string Wav(int encoding, int channels, int rate, int bits, uint32_t claimed, size_t held) {
    std::string bytes;
    // WAV numbers are stored lowest byte first. Shifting the bytes out by hand gives the same file
    // on any host: 0xfffffff0 becomes f0 ff ff ff.
    const auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    const auto put16 = [&](int v) {
        bytes.push_back(static_cast<char>(v & 0xff));
        bytes.push_back(static_cast<char>((v >> 8) & 0xff));
    };
    bytes += "RIFF";
    // The RIFF size counts everything after itself: 4 bytes for WAVE, 24 for the format chunk, 8
    // for the data chunk's header, then the samples. It follows the bytes really held, so a false
    // claim sits in the data chunk alone.
    put32(static_cast<uint32_t>(36 + held));
    bytes += "WAVEfmt ";
    // Length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    put32(16);
    put16(encoding);
    put16(channels);
    put32(static_cast<uint32_t>(rate));
    put32(static_cast<uint32_t>(rate * channels * bits / 8));
    // Bytes in one frame across all channels, rounded down: 300 channels of 16 bits give 600, one
    // channel of 12 bits gives 1.
    put16(channels * bits / 8);
    put16(bits);
    bytes += "data";
    put32(claimed);
    bytes.append(held, '\0');
    return bytes;
}

struct SoundCase {
    const char* label;
    std::string bytes;
    const char* problem;  // empty: a good sound
};

void PrintTo(const SoundCase& c, std::ostream* out) { *out << c.label; }

class SoundFileTest : public ::testing::TestWithParam<SoundCase> {};

// The same bytes go through the folder check and through the mixer's own loading, and both must
// name the same problem.
TEST_P(SoundFileTest, IsCheckedBeforeAnyBufferIsMade) {
    const SoundCase& c = GetParam();
    TempAssets assets;
    assets.Write("sounds/s.wav", c.bytes);
    const std::vector<std::string> problems = Problems(assets.Root());
    app::AudioMixer mixer;
    // The mixer answers with an error text, which is empty when the sound was loaded.
    const std::string loaded = mixer.Load("s", assets.FilePath("sounds/s.wav"));
    if (std::string(c.problem).empty()) {
        EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
        EXPECT_EQ(loaded, "");
        return;
    }
    ASSERT_EQ(problems.size(), 1U);
    // A match at position 0 means the message starts with this text, so the path must come first.
    EXPECT_EQ(problems[0].rfind("sounds/s.wav: the sound ", 0), 0U) << problems[0];
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    EXPECT_NE(loaded.find("s.wav"), std::string::npos) << loaded;
    EXPECT_NE(loaded.find(c.problem), std::string::npos) << loaded;
    // A refused sound must leave no entry under its name.
    EXPECT_FALSE(mixer.Has("s"));
}

// Most cases spoil one property of a plausible header. 0xfffffff0 is the 4294967280 bytes claimed
// while 1000 are held. At 8000 one-byte samples a second, 320000 bytes last 40 s. NoData keeps the
// first 36 bytes, 12 of RIFF header and 24 of format chunk, and so ends just before the data
// chunk.
INSTANTIATE_TEST_SUITE_P(
    Headers, SoundFileTest,
    ::testing::Values(SoundCase{"Good", Wav(1, 1, 22050, 16, 2000, 2000), ""},
                      SoundCase{"OneHertz", Wav(1, 1, 1, 16, 2000, 2000), "rate of 1 Hz"},
                      SoundCase{"FourGigabytesClaimed", Wav(1, 2, 44100, 16, 0xfffffff0u, 1000), "claims 4294967280 bytes"},
                      SoundCase{"NoChannels", Wav(1, 0, 44100, 16, 100, 100), "0 channels"},
                      SoundCase{"ManyChannels", Wav(1, 300, 44100, 16, 600, 600), "300 channels"},
                      SoundCase{"OddSampleSize", Wav(1, 1, 44100, 12, 100, 100), "12-bit samples"},
                      SoundCase{"CompressedEncoding", Wav(2, 1, 44100, 16, 100, 100), "encoding 2"},
                      SoundCase{"TooLong", Wav(1, 1, 8000, 8, 8000 * 40, 8000 * 40), "lasts 40 s"},
                      SoundCase{"NotRiff", std::string("OggS") + std::string(100, '\0'), "not a RIFF WAVE file"},
                      SoundCase{"NoData", Wav(1, 1, 22050, 16, 0, 0).substr(0, 36), "has no data chunk"}),
    [](const ::testing::TestParamInfo<SoundCase>& param) { return std::string(param.param.label); });

}  // namespace
}  // namespace legion
