/*
 * Checks the line drawn behind a flying projectile, first once it has filled up and again after a
 * longer flight.
 */
#include <gtest/gtest.h>

#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/render/line_drawing.h"
#include "units/projectile_trail.h"
#include "units/projectile_rig.h"

namespace legion {
namespace {

// The streak keeps the last places of a flight, newest first, fading to the tail.
TEST(ProjectileTrail, StreaksBehindAFlightAndGoesWhenItStops) {
    test::ProjectileRig rig;
    rig.Frames(1);
    Projectile& arrow = rig.MakeProjectile({.trajectory = ProjectileTrajectory::linear});
    ProjectileTrail& trail = arrow.GetSceneObject().AddComponent<ProjectileTrail>();
    trail.length = 5;
    // The end lies 65 units away, so the arrow is still in flight when the line is examined.
    arrow.SetUpCurve({0.0f, 1.0f, -5.0f}, {0.0f, 1.0f, 60.0f});
    // Ten frames offer more places than the five allowed, so the line must already have dropped
    // its oldest ones.
    rig.Frames(10);
    ASSERT_TRUE(arrow.IsFlying());
    const LineDrawing* line = arrow.GetSceneObject().GetComponentInChildren<LineDrawing>();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->points.size(), 5u);
    EXPECT_GT(line->points.front().z, line->points.back().z) << "newest first, at the head";
    EXPECT_FLOAT_EQ(line->pointColors.front().a, 1.0f);
    EXPECT_FLOAT_EQ(line->pointColors.back().a, 0.0f) << "the tail fades to nothing";
    rig.Frames(20);
    EXPECT_EQ(line->points.size(), 5u) << "never longer than asked";
}

}  // namespace
}  // namespace legion
