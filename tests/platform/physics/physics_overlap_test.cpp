#include <functional>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "platform/physics/physics_collision_capsule.h"
#include "support/physics_fixture.h"

namespace legion {
namespace {

using test::PhysicsFixture;

// A trigger "zone" at the height of a soldier's middle and a "visitor" on the x axis a little
// inside or a little outside touching distance: pairs with a trigger are judged by overlap alone,
// and sphere against capsule in closed form, so their boundary must be where the shapes are.
struct OverlapCase {
    std::string name;
    std::function<void(PhysicsFixture&, SceneObject&)> zone;
    std::function<void(PhysicsFixture&, SceneObject&)> visitor;
    float touchingAt;  // x of the visitor where the shapes just touch
};

constexpr float kMiddle = 0.9f;

CollisionCapsule& Capsule(SceneObject& o, bool trigger, const glm::vec3& center = glm::vec3(0.0f)) {
    auto& c = o.AddComponent<CollisionCapsule>();
    c.SetRadius(0.35f);
    c.SetHeight(1.8f);  // a segment of 1.1 between the caps
    c.SetCenter(center);
    c.SetTrigger(trigger);
    return c;
}

std::vector<OverlapCase> Cases() {
    auto sphereZone = [](PhysicsFixture& f, SceneObject& o) { f.Sphere(o, 1.0f, true); };
    auto boxZone = [](PhysicsFixture& f, SceneObject& o) { f.Box(o, {2.0f, 2.0f, 2.0f}, true); };
    auto capsuleZone = [](PhysicsFixture&, SceneObject& o) { Capsule(o, true); };
    auto standing = [](PhysicsFixture&, SceneObject& o) { Capsule(o, false); };
    // A soldier's capsule: its centre lifted off the object, as the footman template has it.
    auto lifted = [](PhysicsFixture&, SceneObject& o) {
        o.GetTransform().Translate({0.0f, -kMiddle, 0.0f});
        Capsule(o, false, {0.0f, kMiddle, 0.0f});
    };
    auto lying = [](PhysicsFixture&, SceneObject& o) {
        o.GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
        Capsule(o, false);
    };
    auto box = [](PhysicsFixture& f, SceneObject& o) { f.Box(o, {1.0f, 1.0f, 1.0f}); };
    return {
        {"SphereOverStandingCapsule", sphereZone, standing, 1.35f},
        {"SphereOverLiftedCapsule", sphereZone, lifted, 1.35f},
        {"SphereOverLyingCapsule", sphereZone, lying, 1.0f + 0.55f + 0.35f},
        {"BoxOverLiftedCapsule", boxZone, lifted, 1.35f},
        {"BoxOverLyingCapsule", boxZone, lying, 1.9f},
        {"CapsuleOverBox", capsuleZone, box, 0.85f},
    };
}

void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

struct TriggerOverlap : ::testing::TestWithParam<OverlapCase> {};

TEST_P(TriggerOverlap, EntersJustInsideTouchingAndNotJustOutside) {
    const OverlapCase& c = GetParam();
    for (const float offset : {-0.02f, 0.02f}) {
        PhysicsFixture world;
        SceneObject& zone = world.Object("zone", {0.0f, kMiddle, 0.0f});
        c.zone(world, zone);
        SceneObject& visitor = world.Object("visitor", {c.touchingAt + offset, kMiddle, 0.0f});
        c.visitor(world, visitor);
        world.Step();
        const std::vector<std::string> heard = world.TakeJournal();
        if (offset < 0.0f) {
            EXPECT_EQ(heard, (std::vector<std::string>{"visitor+zone", "zone+visitor"})) << "just inside";
            visitor.GetTransform().Translate({2.0f * -offset, 0.0f, 0.0f});
            world.Step();
            EXPECT_EQ(world.TakeJournal(), (std::vector<std::string>{"visitor-zone", "zone-visitor"})) << "moved out";
        } else {
            EXPECT_TRUE(heard.empty()) << "just outside";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerOverlap, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<OverlapCase>& param) { return param.param.name; });

// A box zone turned about y decides most pairs without GJK: a visitor whose centre it holds
// touches it, one beyond its reach does not; a sphere in between is measured to the box in
// closed form and a capsule is left to GJK. All must agree with the shapes.
struct BoxVerdictCase {
    std::string name;
    glm::vec3 visitorAt;
    bool sphere;  // else a standing capsule
    bool touching;
};

void PrintTo(const BoxVerdictCase& c, std::ostream* os) { *os << c.name; }

struct BoxZoneVerdict : ::testing::TestWithParam<BoxVerdictCase> {};

TEST_P(BoxZoneVerdict, AgreesWithTheShapes) {
    const BoxVerdictCase& c = GetParam();
    PhysicsFixture world;
    SceneObject& zone = world.Object("zone", {0.0f, kMiddle, 0.0f});
    zone.GetTransform().SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    world.Box(zone, {2.0f, 2.0f, 2.0f}, true);
    SceneObject& visitor = world.Object("visitor", c.visitorAt + glm::vec3(0.0f, kMiddle, 0.0f));
    if (c.sphere) {
        world.Sphere(visitor, 0.1f, false);
    } else {
        Capsule(visitor, false);
    }
    world.Step(2);
    const std::vector<std::string> expected =
        c.touching ? std::vector<std::string>{"visitor+zone", "zone+visitor"} : std::vector<std::string>{};
    EXPECT_EQ(world.TakeJournal(), expected);
}

INSTANTIATE_TEST_SUITE_P(Physics, BoxZoneVerdict,
                         ::testing::Values(BoxVerdictCase{"CentreHeld", {0.3f, 0.2f, -0.4f}, false, true},
                                           BoxVerdictCase{"CentreOutsideButOverlapping", {1.5f, 0.0f, 0.0f}, false, true},
                                           // In the turned box's bounds, a corner's width from it.
                                           BoxVerdictCase{"BeyondReachInsideTheBounds", {1.2f, 0.0f, 1.2f}, true, false},
                                           BoxVerdictCase{"NearAFace", {0.75f, 0.0f, 0.75f}, true, true},
                                           BoxVerdictCase{"JustApartFromAFace", {0.82f, 0.0f, 0.82f}, true, false}),
                         [](const ::testing::TestParamInfo<BoxVerdictCase>& param) { return param.param.name; });

}  // namespace
}  // namespace legion
