/*
 * Checks ray casts, sphere casts, sphere overlaps and world bounds against a small fixed layout of
 * boxes whose distances can be worked out by hand. The casts run as a table, one new world for
 * each case, while the remaining tests share a fixture that builds the same layout and adds
 * objects to it. Objects made or moved since the last step must be seen as they are when the query
 * is asked.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/physics_fixture.h"

namespace legion {
namespace {

// Unit boxes along +x: "near" at x 5 on layer 0, "far" at x 10 on layer 1; along +z a trigger
// "gate" at z 3 and a box "post" at z 6.
struct QueryWorld : test::PhysicsFixture {
    QueryWorld() {
        Box(Object("near", {5.0f, 0.0f, 0.0f}, false), glm::vec3(1.0f));
        SceneObject& far = Object("far", {10.0f, 0.0f, 0.0f}, false);
        far.SetLayer(1);
        Box(far, glm::vec3(1.0f));
        Box(Object("gate", {0.0f, 0.0f, 3.0f}, false), glm::vec3(1.0f), true);
        Box(Object("post", {0.0f, 0.0f, 6.0f}, false), glm::vec3(1.0f));
    }
};

struct CastCase {
    std::string name;
    float sphereRadius;  // 0: a ray
    glm::vec3 origin;
    glm::vec3 direction;
    float maxDistance;
    uint32_t layerMask;
    TriggerHits triggers;
    std::string hit;  // empty: nothing
    // How far the cast travels in world units, whatever the length of direction; a sphere's radius
    // is already taken off.
    float distance;
};

constexpr uint32_t kLayer1 = 1u << 1;

std::vector<CastCase> Cases() {
    const glm::vec3 o(0.0f);
    const glm::vec3 x(1.0f, 0.0f, 0.0f);
    const glm::vec3 z(0.0f, 0.0f, 1.0f);
    const TriggerHits in = TriggerHits::Include;
    const TriggerHits out = TriggerHits::Exclude;
    // A unit box's face lies 0.5 before its centre, so a ray from 0 meets "near" at 4.5 and a
    // sphere of radius 0.5 at 4.0. A sphere starting at x 5 is inside "near" and one at x 4 just
    // reaches its face; both go on to "far", at 9.5 - 0.5 - 5 = 4.0 and 9.5 - 0.5 - 4 = 5.0.
    return {
        {"RayFirstHit", 0.0f, o, x, 100.0f, kAllLayers, in, "near", 4.5f},
        {"RayDirectionNeedNotBeUnit", 0.0f, o, x * 7.0f, 100.0f, kAllLayers, in, "near", 4.5f},
        {"RayLayerMaskSkipsTheNearer", 0.0f, o, x, 100.0f, kLayer1, in, "far", 9.5f},
        {"RayNothingWithinRange", 0.0f, o, x, 4.0f, kAllLayers, in, "", 0.0f},
        {"RayNothingOnTheMaskedLayers", 0.0f, o, x, 100.0f, 1u << 5, in, "", 0.0f},
        {"RayMeetsTriggers", 0.0f, o, z, 100.0f, kAllLayers, in, "gate", 2.5f},
        {"RayPassesTriggersWhenAsked", 0.0f, o, z, 100.0f, kAllLayers, out, "post", 5.5f},
        {"SphereFirstHit", 0.5f, o, x, 100.0f, kAllLayers, in, "near", 4.0f},
        {"SphereLayerMask", 0.5f, o, x, 100.0f, kLayer1, in, "far", 9.0f},
        {"SpherePassesOverWhatItStartsIn", 0.5f, {5.0f, 0.0f, 0.0f}, x, 100.0f, kAllLayers, in, "far", 4.0f},
        {"SpherePassesOverWhatItStartsTouching", 0.5f, {4.0f, 0.0f, 0.0f}, x, 100.0f, kAllLayers, in, "far", 5.0f},
        {"SphereNothingWithinRange", 0.5f, o, x, 3.5f, kAllLayers, in, "", 0.0f},
        {"SpherePassesTriggersWhenAsked", 0.5f, o, z, 100.0f, kAllLayers, out, "post", 5.0f},
    };
}

// GoogleTest finds this by argument-dependent lookup and shows the name on a failure instead of
// the raw bytes.
void PrintTo(const CastCase& c, std::ostream* os) { *os << c.name; }

class Casts : public ::testing::TestWithParam<CastCase> {};

TEST_P(Casts, ReportTheFirstColliderThatCounts) {
    // No step is run here, so the cast itself has to take in colliders that were only just made.
    QueryWorld world;
    const CastCase& c = GetParam();
    CastHit hit;
    const bool found =
        c.sphereRadius > 0.0f
            ? world.Physics().CastSphere(c.origin, c.sphereRadius, c.direction, c.maxDistance, c.layerMask, hit, c.triggers)
            : world.Physics().CastRay(c.origin, c.direction, c.maxDistance, c.layerMask, hit, c.triggers);
    if (c.hit.empty()) {
        EXPECT_FALSE(found);
        return;
    }
    ASSERT_TRUE(found);
    ASSERT_TRUE(hit.collider.IsAlive());
    EXPECT_EQ(hit.collider->GetSceneObject().Name(), c.hit);
    EXPECT_NEAR(hit.distance, c.distance, 0.02f);
    // The surface faces back along the cast.
    EXPECT_LT(glm::dot(hit.normal, glm::normalize(c.direction)), -0.99f);
}

// GoogleTest needs these names to be unique and free of spaces and punctuation, which binds the
// names in the table.
INSTANTIATE_TEST_SUITE_P(Physics, Casts, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<CastCase>& param) { return param.param.name; });

struct Queries : ::testing::Test, QueryWorld {
    std::vector<std::string> Overlapping(const glm::vec3& center, float radius, uint32_t mask, TriggerHits triggers) {
        std::vector<Ref<Collider>> found;
        Physics().FindSphereOverlaps(center, radius, mask, found, triggers);
        std::vector<std::string> names;
        for (const Ref<Collider>& c : found) names.push_back(c->GetSceneObject().Name());
        // Sorted so that the expected lists do not depend on the order in which the query finds
        // things.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(Queries, SphereOverlapsHonourTheMaskAndTriggers) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(Overlapping({5.0f, 0.0f, 0.0f}, 1.0f, kAllLayers, TriggerHits::Include), (Names{"near"}));
    // From x 7.5 the faces of "near" (5.5) and "far" (9.5) are both 2.0 away: radius 2.2 reaches
    // both, 1.5 below neither.
    EXPECT_EQ(Overlapping({7.5f, 0.0f, 0.0f}, 2.2f, kAllLayers, TriggerHits::Include), (Names{"far", "near"}));
    EXPECT_EQ(Overlapping({7.5f, 0.0f, 0.0f}, 2.2f, kLayer1, TriggerHits::Include), (Names{"far"}));
    EXPECT_EQ(Overlapping({7.5f, 0.0f, 0.0f}, 1.5f, kAllLayers, TriggerHits::Include), Names{});
    // The gate's face at z 3.5 is 0.5 away and the post's at 5.5 is 1.5 away, so only the trigger
    // is within reach.
    EXPECT_EQ(Overlapping({0.0f, 0.0f, 4.0f}, 1.0f, kAllLayers, TriggerHits::Include), (Names{"gate"}));
    EXPECT_EQ(Overlapping({0.0f, 0.0f, 4.0f}, 1.0f, kAllLayers, TriggerHits::Exclude), Names{});
}

TEST_F(Queries, QueriesSeeObjectsMovedSinceTheLastStep) {
    SceneObject& mover = Object("mover", {0.0f, 50.0f, 0.0f}, false);
    Box(mover, glm::vec3(1.0f));
    Step();
    // No step follows the move. At x 2 the box stands before "near", so a stale position would
    // make the ray report "near" instead.
    mover.GetTransform().SetPosition({2.0f, 0.0f, 0.0f});
    CastHit hit;
    ASSERT_TRUE(Physics().CastRay(glm::vec3(0.0f), {1.0f, 0.0f, 0.0f}, 100.0f, kAllLayers, hit));
    EXPECT_EQ(hit.collider->GetSceneObject().Name(), "mover");
}

TEST_F(Queries, CastsFindTheColliderOfABodyThatIsHit) {
    SceneObject& soldier = Object("soldier", {0.0f, 20.0f, 0.0f}, false);
    Body(soldier, true);
    SceneObject& head = soldier.CreateChild("head");
    head.GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    Sphere(head, 0.3f, false);
    SceneObject& feet = soldier.CreateChild("feet");
    Sphere(feet, 0.3f, false);
    CastHit hit;
    // The head's sphere spans y 20.7 to 21.3 and the feet's 19.7 to 20.3, so each cast can meet
    // just one, and the child is named rather than the soldier that has the body.
    ASSERT_TRUE(Physics().CastRay({-5.0f, 21.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100.0f, kAllLayers, hit));
    EXPECT_EQ(hit.collider->GetSceneObject().Name(), "head");
    ASSERT_TRUE(Physics().CastSphere({-5.0f, 20.0f, 0.0f}, 0.1f, {1.0f, 0.0f, 0.0f}, 100.0f, kAllLayers, hit));
    EXPECT_EQ(hit.collider->GetSceneObject().Name(), "feet");
}

TEST_F(Queries, WorldBoundsFollowScaleAndTurn) {
    SceneObject& o = Object("box", {1.0f, 2.0f, 3.0f}, false);
    CollisionBox& box = Box(o, {2.0f, 4.0f, 6.0f});
    // Size 2 x 4 x 6 halves to 1 x 2 x 3, and the quarter turn about y then swaps x and z, giving
    // 3 x 2 x 1 round the same centre.
    o.GetTransform().SetLocalScale(glm::vec3(0.5f));
    o.GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    const Bounds b = box.WorldBounds();
    EXPECT_NEAR(b.Size().x, 3.0f, 1e-4f);  // the box's z now lies along x
    EXPECT_NEAR(b.Size().y, 2.0f, 1e-4f);
    EXPECT_NEAR(b.Size().z, 1.0f, 1e-4f);
    EXPECT_NEAR(b.Center().x, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace legion
