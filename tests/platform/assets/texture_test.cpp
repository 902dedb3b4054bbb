/*
 * Tests how textures come from PNG files, from PNG bytes in memory and from generated pixels, and
 * what takes their place when the data is bad. The file tests write small pictures with stb into a
 * folder of their own and read them back. Textures can be decoded at once or kept packed until
 * their pixels are first read, and both ways must give the same pixels. Failures are checked
 * through the captured log or the problem text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include "platform/assets/asset_library.h"
#include "platform/assets/texture.h"
#include "support/log_capture.h"

namespace legion {
namespace {

namespace fs = std::filesystem;

// The test's name in the path keeps the tests' folders apart. The destructor also runs after a
// failed ASSERT, so the folder is removed either way.
struct TextureFileTest : ::testing::Test {
    fs::path dir =
        fs::temp_directory_path() / ("legion_texture_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                     "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TextureFileTest() { fs::create_directories(dir); }
    ~TextureFileTest() override { fs::remove_all(dir); }
};

TEST_F(TextureFileTest, PngLoadsAsRgbaRowsFromTheTop) {
    // Two by two, grey with alpha: top-left red, top-right green, bottom-left blue, bottom-right clear.
    const unsigned char pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0};
    const std::string path = (dir / "four.png").string();
    // The last argument is the row length in bytes: 2 pixels of 4 bytes make 8. The function
    // returns 0 on failure.
    ASSERT_NE(stbi_write_png(path.c_str(), 2, 2, 4, pixels, 8), 0);
    const auto texture = Texture::LoadPng(path);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 2);
    EXPECT_EQ(texture->Height(), 2);
    EXPECT_EQ(texture->PixelAt(0, 0), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(texture->PixelAt(1, 0), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(texture->PixelAt(0, 1), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(texture->PixelAt(1, 1), glm::vec4(0));
}

TEST_F(TextureFileTest, BrokenOrMissingFilesAreReportedByName) {
    const std::string broken = (dir / "broken.png").string();
    // Begins like a PNG and then goes wrong, so the file can be opened but not decoded, unlike the
    // missing one.
    std::ofstream(broken) << "\x89PNG not really";
    for (const std::string& path : {broken, (dir / "missing.png").string()}) {
        // Made anew for each path, so the count of one error applies to that file alone.
        LogCapture log;
        EXPECT_EQ(Texture::LoadPng(path), nullptr);
        ASSERT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_NE(log.Lines()[0].text.find(path), std::string::npos) << log.Lines()[0].text;
    }
}

TEST_F(TextureFileTest, PackedPicturesAreDecodedWhenFirstReadAndBrokenPixelsReadWhite) {
    const unsigned char pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0};
    ASSERT_NE(stbi_write_png((dir / "four.png").string().c_str(), 2, 2, 4, pixels, 8), 0);
    std::ifstream in(dir / "four.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string problem;

    const auto decoded = Texture::DecodePng("four.png", bytes, problem);
    const auto packed = Texture::PackedPng("four.png", bytes, problem);
    ASSERT_NE(decoded, nullptr);
    ASSERT_NE(packed, nullptr);
    // The order of these checks matters. Width and height must be known without decoding; PixelAt
    // then forces the decoding, after which the texture no longer counts as packed.
    EXPECT_TRUE(packed->IsPacked());
    EXPECT_EQ(packed->Width(), 2);
    EXPECT_EQ(packed->Height(), 2);
    EXPECT_EQ(packed->PixelAt(1, 0), glm::vec4(0, 1, 0, 1));
    EXPECT_FALSE(packed->IsPacked());
    EXPECT_EQ(packed->Pixels(), decoded->Pixels());

    // The header is whole, the picture data cut off: refused at once decoded, white when read packed.
    const std::string cut = bytes.substr(0, 45);
    // The 45 bytes are the 8-byte signature, the 25-byte header chunk, 8 bytes that open the data
    // chunk and 4 bytes of its data. That is enough to give the size but not the pixels.
    EXPECT_EQ(Texture::DecodePng("cut.png", cut, problem), nullptr);
    const auto late = Texture::PackedPng("cut.png", cut, problem);
    ASSERT_NE(late, nullptr);
    // Starts after PackedPng has returned, so the one error counted comes from the late decoding.
    LogCapture log;
    // The size from the header is kept: 2 x 2 pixels of 4 bytes give 16 bytes of 255.
    EXPECT_EQ(late->Pixels(), std::vector<uint8_t>(2 * 2 * 4, 255));
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_NE(log.Lines()[0].text.find("cut.png"), std::string::npos) << log.Lines()[0].text;
    // Emptied so that the text checked below can only come from the next call.
    problem.clear();
    EXPECT_EQ(Texture::PackedPng("bad.png", "\x89PNG not really", problem), nullptr);
    EXPECT_FALSE(problem.empty());

    // The asset library packs its pictures only when told to.
    for (const bool onDemand : {false, true}) {
        // A library hands out the same object when asked twice, so each setting gets a new one,
        // made before the first Load.
        AssetLibrary library(dir.string());
        library.SetPixelsOnDemand(onDemand);
        const auto loaded = library.Load<Texture>("four.png");
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->IsPacked(), onDemand);
    }
}

// Four by four pixels need 64 bytes and only 10 are given. The texture falls back to a single
// white pixel and logs one error.
TEST(TextureTest, PixelBufferOfTheWrongSizeBecomesWhite) {
    LogCapture log;
    const Texture t("odd", 4, 4, std::vector<uint8_t>(10));
    EXPECT_EQ(t.Width(), 1);
    EXPECT_EQ(t.PixelAt(0, 0), glm::vec4(1));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST(TextureTest, TexturesHaveTheirOwnIds) {
    // Size and colour are the same, so the ids must tell the textures apart by object, not by
    // content.
    EXPECT_NE(Texture::Solid("a", 1, glm::vec4(1))->Id(), Texture::Solid("b", 1, glm::vec4(1))->Id());
}

TEST(TextureTest, SoftDiscIsSolidInTheMiddleAndClearAtTheCorners) {
    const auto disc = Texture::SoftDisc("shadow", 32, {0, 0, 0, 0.6f});
    // The middle of a 32-pixel disc lies between pixels, so the alpha may be slightly off 0.6,
    // while the corner must be exactly 0. Between them it fades: one pixel from the top edge is
    // fainter than eight.
    EXPECT_NEAR(disc->PixelAt(16, 16).a, 0.6f, 0.05f);
    EXPECT_EQ(disc->PixelAt(0, 0).a, 0.0f);
    EXPECT_LT(disc->PixelAt(16, 1).a, disc->PixelAt(16, 8).a);
}

}  // namespace
}  // namespace legion
