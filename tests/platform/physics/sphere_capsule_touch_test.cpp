#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "platform/physics/bullet/sphere_capsule_collision.h"

namespace legion {
namespace {

bool ExactTouch(const btVector3& centre, btScalar r, const btVector3& origin, const btVector3& axis, btScalar half,
                btScalar cr) {
    return !(MeasureSphereCapsule(centre, r, origin, axis, half, cr).depth > btScalar(0));
}

// The quick verdict must be the exact one everywhere, above all where the surfaces just meet:
// centres set at the touching distance and a few steps of rounding either side of it, at the
// sizes of the game (hit zones of a unit, detect zones of tens) and beyond, at any angle.
TEST(SphereCapsuleTouch, AgreesWithTheMeasuredGapAtAndAboutTheEdge) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> size(0.05f, 40.0f);
    int edges = 0;
    for (int i = 0; i < 20000; ++i) {
        btVector3 axis(unit(random), unit(random), unit(random));
        if (axis.length2() < 1e-4f) continue;
        axis.normalize();
        const btVector3 origin(unit(random) * 100.0f, unit(random) * 5.0f, unit(random) * 100.0f);
        const btScalar half = size(random) * 0.05f;
        const btScalar capsuleRadius = size(random) * 0.02f;
        const btScalar sphereRadius = size(random);
        btVector3 way(unit(random), unit(random), unit(random));
        if (way.length2() < 1e-4f) continue;
        way.normalize();
        const btVector3 onSegment = origin + axis * (half * unit(random));
        const btScalar reach = sphereRadius + capsuleRadius;
        for (const float scale : {0.5f, 0.9995f, 1.0f, 1.0005f, 2.0f}) {
            for (int ulps = -4; ulps <= 4; ++ulps) {
                btVector3 at = onSegment + way * (reach * scale);
                float x = at.x();
                for (int k = 0; k < std::abs(ulps); ++k) x = std::nextafter(x, ulps < 0 ? -HUGE_VALF : HUGE_VALF);
                at.setX(x);
                const bool exact = ExactTouch(at, sphereRadius, origin, axis, half, capsuleRadius);
                ASSERT_EQ(SphereCapsuleTouch(at, sphereRadius, origin, axis, half, capsuleRadius), exact)
                    << "case " << i << " scale " << scale << " ulps " << ulps;
                if (scale == 1.0f) edges += exact ? 1 : 0;
            }
        }
    }
    EXPECT_GT(edges, 20000);  // both verdicts met at the edge itself
}

}  // namespace
}  // namespace legion
