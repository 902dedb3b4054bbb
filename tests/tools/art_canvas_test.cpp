#include <gtest/gtest.h>

#include "art/block_letters.h"
#include "art/canvas.h"
#include "art/shapes.h"

namespace legion::art {
namespace {

using glm::vec2;

const Rgba kRed{1, 0, 0, 1};

TEST(ArtCanvas, CircleIsSolidInsideClearOutsideAndHalfCoveredOnItsEdge) {
    Canvas canvas(32, 32);
    canvas.Fill(shapes::Circle({16, 16}, 10.5f), kRed);
    EXPECT_FLOAT_EQ(canvas.At(15, 15).a, 1.0f);
    EXPECT_FLOAT_EQ(canvas.At(1, 1).a, 0.0f);
    // The edge runs through the centre of pixel 26: half of it is covered.
    EXPECT_NEAR(canvas.At(26, 15).a, 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(canvas.At(25, 15).a, 1.0f);
    EXPECT_FLOAT_EQ(canvas.At(27, 15).a, 0.0f);
}

TEST(ArtCanvas, PolygonInsideDoesNotDependOnWinding) {
    for (const auto& corners : {std::vector<vec2>{{4, 4}, {28, 4}, {16, 28}}, std::vector<vec2>{{16, 28}, {28, 4}, {4, 4}}}) {
        const Distance triangle = shapes::Polygon(corners);
        EXPECT_LT(triangle({16, 12}), 0.0f);
        EXPECT_GT(triangle({2, 20}), 0.0f);
        EXPECT_NEAR(triangle({16, 2}), 2.0f, 1e-4f);
    }
}

TEST(ArtCanvas, SoftEdgeKeepsItsColourInStraightAlpha) {
    Canvas canvas(32, 32);
    canvas.Fill(shapes::Circle({16, 16}, 10.5f), kRed);
    const std::vector<uint8_t> rgba = canvas.StraightRgba8();
    const auto pixel = [&](int x, int y) { return &rgba[(static_cast<size_t>(y) * 32 + static_cast<size_t>(x)) * 4]; };
    // A part-covered edge pixel is red at low alpha, not a darkened red.
    EXPECT_EQ(pixel(26, 15)[0], 255);
    EXPECT_GT(pixel(26, 15)[3], 0);
    EXPECT_LT(pixel(26, 15)[3], 255);
    // An empty pixel beside the shape carries the shape's colour, so filtering pulls in no black.
    EXPECT_EQ(pixel(28, 15)[3], 0);
    EXPECT_EQ(pixel(28, 15)[0], 255);
    EXPECT_EQ(pixel(28, 15)[1], 0);
}

TEST(ArtCanvas, OverlappingHalfCoveragesBlendLikeLayers) {
    Canvas canvas(4, 4);
    const Distance everywhere = [](vec2) { return -10.0f; };
    canvas.Fill(everywhere, Rgba{0, 0, 1, 0.5f});
    canvas.Fill(everywhere, Rgba{1, 0, 0, 0.5f});
    const Rgba p = canvas.At(1, 1);
    EXPECT_NEAR(p.a, 0.75f, 1e-5f);
    EXPECT_NEAR(p.r, 2.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(p.b, 1.0f / 3.0f, 1e-5f);
}

TEST(ArtCanvas, BlockLettersFillTheirCellsAndLeaveTheGaps) {
    // "I" is a full top row over a one-cell stem: with cells of 4 pixels, centred on (20, 20).
    const letters::Word word = letters::BlockWord("I", {20, 20}, 4);
    EXPECT_LT(word.shape({11, 7}), 0.0f);   // top bar, first cell
    EXPECT_LT(word.shape({20, 20}), 0.0f);  // stem
    EXPECT_GT(word.shape({12, 20}), 0.0f);  // beside the stem
    EXPECT_GT(letters::BlockWord("?", {20, 20}, 4).shape({20, 20}), 0.0f);
}

}  // namespace
}  // namespace legion::art
