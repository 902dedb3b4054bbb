/*
 * Checks that mouse points and finger touches at the same place in a window map to the same
 * pointer pixel, with y turned to count from the bottom and the pixel density applied.
 */
#include <gtest/gtest.h>

#include "app/device/pointer_mapping.h"

namespace legion::app {
namespace {

struct MappingCase {
    WindowMetrics metrics;
    float x, y;              // window points, from the top-left
    float expectX, expectY;  // pointer pixels, from the bottom-left
};

class PointerMappingTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(PointerMappingTest, MouseAndFingerAgree) {
    const MappingCase& c = GetParam();
    const glm::vec3 mouse = MousePointToPointer(c.x, c.y, c.metrics);
    EXPECT_FLOAT_EQ(mouse.x, c.expectX);
    EXPECT_FLOAT_EQ(mouse.y, c.expectY);
    EXPECT_FLOAT_EQ(mouse.z, 0.0f);
    // Fingers arrive as fractions of the window, so the case's point is divided by the window size
    // first.
    const glm::vec3 finger = FingerToPointer(c.x / static_cast<float>(c.metrics.windowWidth),
                                             c.y / static_cast<float>(c.metrics.windowHeight), c.metrics);
    // Dividing and multiplying back can round, hence a tolerance instead of the near-exact
    // comparison used for the mouse.
    EXPECT_NEAR(finger.x, c.expectX, 1e-3f);
    EXPECT_NEAR(finger.y, c.expectY, 1e-3f);
}

// In the high-DPI case y 200 from the top becomes (960 - 200) * 2 = 1520 from the bottom.
INSTANTIATE_TEST_SUITE_P(Windows, PointerMappingTest,
                         ::testing::Values(MappingCase{{540, 960, 1.0f}, 0, 0, 0, 960},      // top-left corner
                                           MappingCase{{540, 960, 1.0f}, 540, 960, 540, 0},  // bottom-right corner
                                           MappingCase{{1080, 1920, 1.0f}, 270, 480, 270, 1440},
                                           MappingCase{{540, 960, 2.0f}, 100, 200, 200, 1520}),  // high-DPI: drawable pixels
                         [](const auto& p) { return "case" + std::to_string(p.index); });

}  // namespace
}  // namespace legion::app
