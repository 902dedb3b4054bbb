/*
 * Checks the mapping between world points and the screen in both directions, plus the limits on
 * clip planes. The fixture turns one camera on a 540 x 960 screen and builds its test points from
 * that camera's own position and axes, so the expected pixels can be worked out by hand whatever
 * the rotation is.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/render/camera.h"
#include "platform/core/transform.h"

namespace legion {
namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A camera somewhere off the origin, turned, so no convention hides behind an identity.
struct CameraTest : ::testing::Test {
    // Must stay above camera, which is constructed from it; members are initialised in declaration
    // order.
    Screen screen;
    Camera camera{screen};
    CameraTest() {
        screen.SetSize(540, 960);
        camera.SetPose({{3, 4, -5}, Transform::FromEuler({20, 35, 0}), 60});
    }
    glm::vec3 Ahead(float distance) const { return camera.Position() + camera.Forward() * distance; }
    glm::vec3 Right() const { return camera.Pose().rotation * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return camera.Pose().rotation * glm::vec3(0, 1, 0); }
};

TEST_F(CameraTest, PointStraightAheadLandsAtTheScreenCentre) {
    // Half of 540 x 960 is (270, 480). The z that comes back is the distance along the view axis
    // in world units, not a 0 to 1 depth.
    ExpectNear(camera.WorldToScreen(Ahead(12)), {270, 480, 12});
    ExpectNear(camera.WorldToViewport(Ahead(12)), {0.5f, 0.5f, 12});
}

TEST_F(CameraTest, RightIsRightAndUpIsUp) {
    const glm::vec3 v = camera.WorldToViewport(Ahead(10) + Right() + Up());
    EXPECT_GT(v.x, 0.5f);
    EXPECT_GT(v.y, 0.5f);
}

TEST_F(CameraTest, TopEdgeOfTheFieldOfViewIsTheTopOfTheScreen) {
    // Vertical field of view 60: at distance d the top edge is d * tan 30 above the axis.
    const float d = 10;
    const glm::vec3 top = Ahead(d) + Up() * (d * std::tan(glm::radians(30.0f)));
    EXPECT_NEAR(camera.WorldToScreen(top).y, 960.0f, 0.05f);
    // Aspect is 540 / 960 = 0.5625, so the right edge at distance 10 is 5.77 * 0.5625 = 3.25 to
    // the side.
    const glm::vec3 right = Ahead(d) + Right() * (d * std::tan(glm::radians(30.0f)) * camera.Aspect());
    EXPECT_NEAR(camera.WorldToScreen(right).x, 540.0f, 0.05f);
}

TEST_F(CameraTest, PointsBehindHaveNegativeDepth) { EXPECT_LT(camera.WorldToViewport(Ahead(-5)).z, 0.0f); }

TEST_F(CameraTest, RayThroughAScreenPointHitsWhatProjectsThere) {
    const glm::vec3 world = Ahead(20) + Right() * 3.0f - Up() * 2.0f;
    const glm::vec3 screen = camera.WorldToScreen(world);
    const Camera::Ray ray = camera.RayThroughScreen({screen.x, screen.y});
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // Measured from the ray's own origin, so the check holds wherever along the line the ray
    // starts.
    const glm::vec3 toWorld = glm::normalize(world - ray.origin);
    EXPECT_GT(glm::dot(toWorld, ray.direction), 0.99999f);
    ExpectNear(camera.RayThroughScreen({270, 480}).direction, camera.Forward(), 1e-4f);
}

TEST_F(CameraTest, BadClipPlanesAreRefused) {
    camera.SetClipPlanes(0.0f, 10.0f);
    // The refused call leaves the near plane at its earlier value of 0.3.
    EXPECT_FLOAT_EQ(camera.NearClip(), 0.3f);
    camera.SetClipPlanes(1.0f, 500.0f);
    EXPECT_FLOAT_EQ(camera.NearClip(), 1.0f);
    EXPECT_FLOAT_EQ(camera.FarClip(), 500.0f);
}

}  // namespace
}  // namespace legion
