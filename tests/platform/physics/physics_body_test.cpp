/*
 * Builds small physics scenes, runs them for a fixed number of steps and checks where bodies end
 * up and how fast they move. Objects, colliders and bodies come from the shared fixture; Step
 * simulates, and results are read back from the transforms and the bodies. Changes made between
 * steps, such as a new position, a push or a switch to dynamic, must show once the world steps
 * again. A step is 0.02 s, so 50 steps are one second, and many expected numbers follow from that.
 * Two parameterised suites run one scene over a table, of force kinds and of fast shots.
 */
#include <ostream>
#include <string>
#include <vector>

#include <glm/gtx/norm.hpp>
#include <gtest/gtest.h>

#include "platform/physics/physics_cone_twist_joint.h"
#include "support/physics_fixture.h"

namespace legion {
namespace {

// GoogleTest constructs a new object for every TEST_F, so inheriting the fixture gives each test
// its own world and nothing carries over between them.
struct Bodies : ::testing::Test, test::PhysicsFixture {};

TEST_F(Bodies, ADynamicBodyFallsAndRestsOnTheGround) {
    Ground();
    SceneObject& ball = Object("ball", {0.0f, 3.0f, 0.0f}, false);
    Sphere(ball, 0.5f, false);
    PhysicsBody& body = Body(ball, false);
    Step(10);
    EXPECT_LT(ball.GetTransform().Position().y, 3.0f);  // written back after every step
    EXPECT_LT(body.Velocity().y, -1.0f);
    Step(150);
    // The ground's top is at height 0, so a ball of radius 0.5 rests with its centre at 0.5.
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_NEAR(body.Velocity().y, 0.0f, 0.05f);
}

TEST_F(Bodies, SettingADynamicBodysTransformMovesIt) {
    SceneObject& ball = Object("ball", {0.0f, 0.0f, 0.0f}, false);
    Sphere(ball, 0.5f, false);
    Body(ball, false, false).SetVelocity({1.0f, 0.0f, 0.0f});
    Step(5);
    // By now the ball has drifted to x 0.1. The next step must start from the new place and add 1
    // m/s * 0.02 s, which gives 10.02; with gravity off the height stays at 4.
    ball.GetTransform().SetPosition({10.0f, 4.0f, 0.0f});
    Step();
    EXPECT_NEAR(ball.GetTransform().Position().x, 10.02f, 1e-3f);  // from there, with its velocity
    EXPECT_NEAR(ball.GetTransform().Position().y, 4.0f, 1e-4f);
}

TEST_F(Bodies, AKinematicBodyFollowsItsTransformUntilItTurnsDynamic) {
    Ground();
    SceneObject& crate = Object("crate", {0.0f, 3.0f, 0.0f}, false);
    Box(crate, glm::vec3(1.0f));
    // The second argument makes the body kinematic: it stays where its transform puts it, even in
    // mid-air, until SetKinematic(false) lets it fall.
    PhysicsBody& body = Body(crate, true);
    Step(20);
    EXPECT_FLOAT_EQ(crate.GetTransform().Position().y, 3.0f);
    crate.GetTransform().SetPosition({1.0f, 2.0f, 0.0f});
    Step(5);
    EXPECT_FLOAT_EQ(crate.GetTransform().Position().y, 2.0f);
    body.SetKinematic(false);
    Step(150);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_NEAR(crate.GetTransform().Position().x, 1.0f, 0.03f);
}

TEST_F(Bodies, ABodyAddedLaterTakesOverItsObjectsCollidersAndLetsGoWhenDestroyed) {
    Ground();
    SceneObject& crate = Object("crate", {0.0f, 2.0f, 0.0f}, false);
    CollisionBox& box = Box(crate, glm::vec3(1.0f));
    SceneObject& lid = crate.CreateChild("lid");
    // Half the crate (0.5) plus half the lid (0.25) is 0.75, so the lid lies flush on the crate.
    lid.GetTransform().SetLocalPosition({0.0f, 0.75f, 0.0f});
    CollisionBox& lidBox = Box(lid, {1.0f, 0.5f, 1.0f});
    Step(5);
    EXPECT_EQ(box.AttachedBody(), nullptr);
    PhysicsBody& body = Body(crate, false);
    // The child's collider belongs to the body as soon as the body is added, with no step in
    // between.
    EXPECT_EQ(lidBox.AttachedBody(), &body);
    Step(100);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.03f);  // both shapes came down together
    EXPECT_NEAR(lid.GetTransform().Position().y, 1.25f, 0.03f);

    engine.Destroy(body);
    Step();
    CastHit hit;
    // The lid's centre rests at 1.25 and the lid is 0.5 thick, so the ray coming down meets its
    // top at 1.5 before it could reach the crate.
    ASSERT_TRUE(Physics().CastRay({0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f, kAllLayers, hit));
    EXPECT_EQ(hit.collider.Get(), &lidBox);  // still there, as a plain collider
    EXPECT_NEAR(hit.point.y, 1.5f, 0.03f);
}

// Colliders that join, move in or leave a body already simulated change its shape at the next step.
TEST_F(Bodies, AColliderJoiningMovingInOrLeavingASimulatedBodyReshapesItAtTheNextStep) {
    Ground();
    SceneObject& crate = Object("crate", {0.0f, 0.5f, 0.0f}, false);
    Box(crate, glm::vec3(1.0f));
    Body(crate, false);
    Step(50);
    // Height of the first surface below a point 5 m up. A miss gives -1, lower than the ground at
    // 0, so it fails the checks instead of passing for bare ground.
    auto topAt = [&](float x) {
        CastHit hit;
        if (!Physics().CastRay({x, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f, kAllLayers, hit)) return -1.0f;
        return hit.point.y;
    };
    ASSERT_NEAR(topAt(2.0f), 0.0f, 0.03f);  // only the ground beside the crate

    SceneObject& arm = crate.CreateChild("arm");
    arm.GetTransform().SetLocalPosition({2.0f, 0.0f, 0.0f});
    CollisionBox& armBox = Box(arm, glm::vec3(0.5f));
    Step();
    EXPECT_EQ(armBox.AttachedBody(), crate.GetComponent<PhysicsBody>());
    // The arm sits at the height of the crate's centre, 0.5, and is 0.5 tall, which puts its top
    // at 0.75.
    EXPECT_NEAR(topAt(2.0f), 0.75f, 0.05f);

    arm.GetTransform().SetLocalPosition({-2.0f, 0.0f, 0.0f});
    Step();
    // Both places are probed: the old one must be bare again and the new one filled, so a shape
    // that was duplicated or left behind would be noticed.
    EXPECT_NEAR(topAt(2.0f), 0.0f, 0.05f);
    EXPECT_NEAR(topAt(-2.0f), 0.75f, 0.05f);

    engine.DestroyNow(armBox);
    Step();
    EXPECT_NEAR(topAt(-2.0f), 0.0f, 0.05f);
}

TEST_F(Bodies, GravityCanBeSwitchedOffPerBody) {
    SceneObject& a = Object("a", {0.0f, 0.0f, 0.0f}, false);
    Sphere(a, 0.5f, false);
    // The third argument switches gravity off, so the body must hang still until
    // SetAffectedByGravity(true).
    PhysicsBody& body = Body(a, false, false);
    Step(20);
    EXPECT_FLOAT_EQ(a.GetTransform().Position().y, 0.0f);
    body.SetAffectedByGravity(true);
    Step(20);
    EXPECT_LT(a.GetTransform().Position().y, -0.5f);
}

// One row of the table: a kind of force and the speeds the same push should give. The two speeds
// differ for kinds that act through the step and agree for kinds that change the velocity
// directly.
struct ForceCase {
    std::string name;
    ForceKind kind;
    float atOnce;     // speed right after the push
    float afterStep;  // after one step
};

// GoogleTest finds this through argument-dependent lookup and prints the name where it would
// otherwise dump the struct's bytes.
void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

class Forces : public ::testing::TestWithParam<ForceCase> {};

// A push of 10 along x on a body of 2 kilograms, floating free, in 0.02 s steps.
TEST_P(Forces, ChangeVelocityByTheirKind) {
    test::PhysicsFixture world;
    SceneObject& o = world.Object("o", {0.0f, 0.0f, 0.0f}, false);
    world.Sphere(o, 0.5f, false);
    PhysicsBody& body = world.Body(o, false, false);
    body.SetMass(2.0f);
    // One step first, so the push meets a body that is already simulated;
    // ForcesBeforeTheFirstStepAreKept covers the other order.
    world.Step();
    body.AddForce({10.0f, 0.0f, 0.0f}, GetParam().kind);
    EXPECT_NEAR(body.Velocity().x, GetParam().atOnce, 1e-4f);
    world.Step();
    EXPECT_NEAR(body.Velocity().x, GetParam().afterStep, 1e-4f);
    world.Step();
    EXPECT_NEAR(body.Velocity().x, GetParam().afterStep, 1e-4f);  // a force lasts one step only
}

// Continuous gives 10 / 2 kg * 0.02 s = 0.1 and Acceleration ignores the mass, 10 * 0.02 = 0.2.
// Impulse gives 10 / 2 = 5 at once, VelocityChange the full 10.
INSTANTIATE_TEST_SUITE_P(Physics, Forces,
                         ::testing::Values(ForceCase{"Continuous", ForceKind::Continuous, 0.0f, 0.1f},
                                           ForceCase{"Acceleration", ForceKind::Acceleration, 0.0f, 0.2f},
                                           ForceCase{"Impulse", ForceKind::Impulse, 5.0f, 5.0f},
                                           ForceCase{"VelocityChange", ForceKind::VelocityChange, 10.0f, 10.0f}),
                         [](const ::testing::TestParamInfo<ForceCase>& param) { return param.param.name; });

TEST_F(Bodies, AForceOnABodyTurnedDynamicThisFrameIsKept) {
    // A soldier's death: the ragdoll's hips turn dynamic and are pushed in the same frame.
    SceneObject& hips = Object("hips", {0.0f, 0.0f, 0.0f}, false);
    Sphere(hips, 0.3f, false);
    PhysicsBody& body = Body(hips, true, false);
    // Stepped as a kinematic body first, so the switch and the push both happen between two steps
    // of a body the world already knows.
    Step(2);
    body.SetKinematic(false);
    body.AddForce({0.0f, 0.0f, 4.0f}, ForceKind::Impulse);
    Step();
    EXPECT_NEAR(body.Velocity().z, 4.0f, 1e-4f);
}

TEST_F(Bodies, ForcesBeforeTheFirstStepAreKept) {
    SceneObject& o = Object("o", {0.0f, 0.0f, 0.0f}, false);
    Sphere(o, 0.5f, false);
    PhysicsBody& body = Body(o, false, false);
    // The velocity is set along y and the push goes along x, so the checks show that neither call
    // wipes out the other.
    body.SetVelocity({0.0f, 1.0f, 0.0f});
    body.AddForce({2.0f, 0.0f, 0.0f}, ForceKind::VelocityChange);
    Step();
    EXPECT_NEAR(body.Velocity().x, 2.0f, 1e-4f);
    EXPECT_NEAR(body.Velocity().y, 1.0f, 1e-4f);
}

TEST_F(Bodies, FrozenFightersSeparateWithoutTippingOrLeavingTheirHeight) {
    Ground();
    std::vector<SceneObject*> fighters;
    for (int side = 0; side < 2; ++side) {
        // The centres are 0.6 apart while the radii add up to 0.8, so the capsules start 0.2 deep
        // in each other. At height 1 and 1.8 tall they hover 0.1 above the ground, so it is the
        // frozen y axis, not the ground, that must hold them against gravity.
        SceneObject& o = Object(side == 0 ? "left" : "right", {side == 0 ? -0.3f : 0.3f, 1.0f, 0.0f}, false);
        auto& capsule = o.AddComponent<CollisionCapsule>();
        capsule.SetRadius(0.4f);
        capsule.SetHeight(1.8f);
        PhysicsBody& body = Body(o, false);
        body.SetFreezePosition({false, true, false});
        // Turning about y stays free; tipping about x or z is what gets frozen.
        body.SetFreezeRotation({true, false, true});
        fighters.push_back(&o);
    }
    // Pushed into each other, slightly off-centre so that they would tip and spin if they could.
    fighters[0]->GetComponent<PhysicsBody>()->AddForce({3.0f, 0.0f, 0.5f}, ForceKind::VelocityChange);
    fighters[1]->GetComponent<PhysicsBody>()->AddForce({-3.0f, 0.0f, 0.0f}, ForceKind::VelocityChange);
    for (int i = 0; i < 100; ++i) {
        Step();
        for (SceneObject* f : fighters) {
            ASSERT_NEAR(f->GetTransform().Position().y, 1.0f, 1e-4f) << "step " << i;
            // Up().y is the cosine of the tilt, so 0.9999 allows about 0.8 degrees.
            ASSERT_GT(f->GetTransform().Up().y, 0.9999f) << "step " << i;
        }
    }
    const glm::vec3 apart = fighters[1]->GetTransform().Position() - fighters[0]->GetTransform().Position();
    EXPECT_GE(glm::length(glm::vec2(apart.x, apart.z)), 0.8f - 0.02f);
}

struct Shot {
    const char* name;
    float radius;  // a sphere's, or a capsule's standing up
    bool capsule;
    float speed;     // along x, metres a second
    float start;     // x, the wall's middle at 0
    float wall;      // its thickness
    bool wallLater;  // made after the body has stepped once
};

void PrintTo(const Shot& shot, std::ostream* out) { *out << shot.name; }

struct FastBodies : ::testing::TestWithParam<Shot>, test::PhysicsFixture {};

// A body fast enough to pass through a thin wall in one step stops at it, also when the wall is
// made after the body and is thinner than anything before it.
TEST_P(FastBodies, StopAtThinWalls) {
    const Shot& shot = GetParam();
    SceneObject& mover = Object("mover", {shot.start, 1.0f, 0.0f}, false);
    if (shot.capsule) {
        Capsule(mover, shot.radius, 1.8f);
    } else {
        Sphere(mover, shot.radius, false);
    }
    Body(mover, false, false).SetVelocity({shot.speed, 0.0f, 0.0f});
    // A lambda, because the same wall is made either before the first step or after it, depending
    // on the row.
    auto makeWall = [&] {
        SceneObject& wall = Object("wall", {0.0f, 1.0f, 0.0f}, false);
        Box(wall, {shot.wall, 4.0f, 4.0f});
    };
    if (!shot.wallLater) makeWall();
    Step();
    if (shot.wallLater) makeWall();
    // Long enough for an unstopped shot to be far past the wall: even the slowest, at 30 m/s,
    // would cover 18 m in these 0.6 s.
    Step(30);
    EXPECT_LT(mover.GetTransform().Position().x, 0.0f);
}

// The starts are chosen so that stepping alone would miss the wall. The pebble moves 0.8 a step,
// from -3.0 to -0.6 and then 0.2, clear of the plank (-0.05 to 0.05) both times. The first fighter
// moves 1.2 a step, from -0.7 to 0.5, also clear on both sides. The last moves 0.6, from -0.5 to
// 0.1, where its centre is already past the board. Changing a speed or a start can undo this.
INSTANTIATE_TEST_SUITE_P(Bodies, FastBodies,
                         ::testing::Values(Shot{"PebbleAtAPlank", 0.05f, false, 40.0f, -3.0f, 0.1f, false},
                                           Shot{"FighterAtAPlank", 0.35f, true, 60.0f, -3.1f, 0.1f, false},
                                           Shot{"FighterAtABoardMadeLater", 0.35f, true, 30.0f, -2.9f, 0.04f, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Bodies, AJointedChainTurnedDynamicFallsAndRestsOnTheGround) {
    Ground();
    // Five limbs of a metre along x, three metres up, each held to the one before at its end.
    constexpr int kLinks = 5;
    std::vector<PhysicsBody*> links;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < kLinks; ++i) {
        SceneObject& o = Object("link" + std::to_string(i), {static_cast<float>(i), 3.0f, 0.0f}, false);
        auto& capsule = o.AddComponent<CollisionCapsule>();
        capsule.SetRadius(0.15f);
        // The height includes the round ends, so a link reaches 0.45 to either side and neighbours
        // 1 m apart start with a gap of 0.1 between them.
        capsule.SetHeight(0.9f);
        capsule.SetAlong(Axis::X);
        PhysicsBody& body = Body(o, true);
        if (i > 0) {
            auto& joint = o.AddComponent<ConeTwistJoint>();
            joint.connectedBody = links.back();
            // In the link's own space. Link 2, at x 2, is held at x 1.5, which is also where link
            // 1 ends: 1 + 0.5.
            joint.anchor = {-0.5f, 0.0f, 0.0f};
            joint.swingLimit = 60.0f;
            joint.swingLimit2 = 60.0f;
            joint.twistLimit = 20.0f;
        }
        links.push_back(&body);
        objects.push_back(&o);
    }
    Step(10);
    for (SceneObject* o : objects) EXPECT_FLOAT_EQ(o->GetTransform().Position().y, 3.0f);

    // All links are switched between the same two steps, so no step runs with a chain that is half
    // kinematic.
    for (PhysicsBody* b : links) b->SetKinematic(false);
    // Starts above the chain's 3 m, so the first heights replace it. Keeping the minimum over all
    // steps catches a link that sinks and comes back up, which the final positions would hide.
    float lowest = 10.0f;
    for (int i = 0; i < 400; ++i) {
        Step();
        for (SceneObject* o : objects) lowest = std::min(lowest, o->GetTransform().Position().y);
    }
    EXPECT_GT(lowest, 0.15f - 0.05f);  // never through the ground
    for (size_t i = 0; i < objects.size(); ++i) {
        // A link lying flat has its centre at 0.15; the limit of 0.5 leaves room for one that
        // leans on another.
        EXPECT_LT(objects[i]->GetTransform().Position().y, 0.5f) << "link " << i << " came down";
        EXPECT_LT(glm::length(links[i]->Velocity()), 0.05f) << "link " << i << " is at rest";
    }
    // Still one chain: each link's anchor stays at the end of the one before.
    for (size_t i = 1; i < objects.size(); ++i) {
        // Counted from 1, since link 0 has no joint of its own. Both points come from the
        // written-back transforms, so drift in position or in rotation would pull them apart.
        const glm::vec3 joint = objects[i]->GetTransform().TransformPoint({-0.5f, 0.0f, 0.0f});
        const glm::vec3 end = objects[i - 1]->GetTransform().TransformPoint({0.5f, 0.0f, 0.0f});
        EXPECT_LT(glm::distance(joint, end), 0.05f) << "joint " << i;
    }
}

// Five jointed links dropped from three metres, each asking the solver for its own passes (0 for
// the world's); where they are after a second of falling, tumbling and landing.
std::vector<glm::vec3> ChainAfterASecond(const std::vector<int>& iterations) {
    // A new world for each call, so that two runs differ in nothing but the iteration counts and
    // their results can be compared exactly.
    test::PhysicsFixture world;
    world.Ground();
    std::vector<SceneObject*> links;
    PhysicsBody* before = nullptr;
    for (size_t i = 0; i < iterations.size(); ++i) {
        SceneObject& o = world.Object("link" + std::to_string(i), {static_cast<float>(i), 3.0f, 0.1f * i}, false);
        // Together with the shift along z this starts the chain crooked: link 4 is at z 0.4 and
        // turned by 40 degrees.
        o.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 10.0f * static_cast<float>(i)});
        world.Capsule(o, 0.15f, 0.9f).SetAlong(Axis::X);
        PhysicsBody& body = world.Body(o, false);
        body.SetSolverIterations(iterations[i]);
        if (before) {
            auto& joint = o.AddComponent<ConeTwistJoint>();
            joint.connectedBody = before;
            joint.anchor = {-0.5f, 0.0f, 0.0f};
        }
        // Moved on only after the joint is made; any earlier and the link would be joined to
        // itself.
        before = &body;
        links.push_back(&o);
    }
    world.Step(50);
    std::vector<glm::vec3> at;
    for (SceneObject* o : links) at.push_back(o->GetTransform().Position());
    return at;
}

TEST(BodySolverIterations, AnIslandIsSolvedWithTheMostItsBodiesAsk) {
    const std::vector<glm::vec3> worlds = ChainAfterASecond({0, 0, 0, 0, 0});
    const std::vector<glm::vec3> three = ChainAfterASecond({3, 3, 3, 3, 3});
    // Guards the table below: if three passes and ten gave the same positions, its rows would
    // match whichever count had been used.
    EXPECT_NE(three, worlds) << "three passes solve like the world's ten";
    struct Case {
        std::vector<int> iterations;
        // A reference, so the vectors it is compared with must outlive the table; both are locals
        // of this test.
        const std::vector<glm::vec3>& like;
        const char* why;
    };
    // The highest count in the island wins, with 0 standing for the world's ten: {3, 3, 0, 3, 3}
    // is solved with 10 and {1, 3, 2, 3, 1} with 3. Every list needs five entries, since its
    // length also sets the number of links.
    const Case cases[] = {
        {{10, 10, 10, 10, 10}, worlds, "the world's own count, asked for"},
        {{3, 3, 0, 3, 3}, worlds, "one link asks for the world's count"},
        {{1, 3, 2, 3, 1}, three, "the most the links ask for"},
        {{-4, -4, -4, -4, -4}, worlds, "less than nothing is the world's"},
    };
    for (const Case& c : cases) EXPECT_EQ(ChainAfterASecond(c.iterations), c.like) << c.why;
}

TEST_F(Bodies, ABodySleepsAfterItsOwnRestTimeAndAnIslandOnceAllOfItMay) {
    Ground();
    auto crate = [this](const std::string& name, const glm::vec3& at, float restBeforeSleep) -> PhysicsBody& {
        SceneObject& o = Object(name, at, false);
        Box(o, glm::vec3(1.0f));
        PhysicsBody& body = Body(o, false);
        body.SetRestBeforeSleep(restBeforeSleep);
        return body;
    };
    // The crates are placed exactly at rest, so their rest time can start counting right away. The
    // 5 m between the stacks keeps them apart; only under and over touch each other.
    PhysicsBody& worlds = crate("worlds", {0.0f, 0.5f, 0.0f}, 0.0f);
    PhysicsBody& quick = crate("quick", {5.0f, 0.5f, 0.0f}, 0.3f);
    PhysicsBody& under = crate("under", {10.0f, 0.5f, 0.0f}, 0.0f);  // the world's time, under a quick one
    PhysicsBody& over = crate("over", {10.0f, 1.5f, 0.0f}, 0.3f);
    Step(40);  // 0.8 s
    // After 0.8 s the 0.3 s crate sleeps while the one on the world's time does not, though both
    // lie on the same ground.
    EXPECT_TRUE(quick.IsSleeping());
    EXPECT_FALSE(worlds.IsSleeping());
    EXPECT_FALSE(over.IsSleeping()) << "asleep before the body it rests on may sleep";
    EXPECT_FALSE(under.IsSleeping());
    Step(100);  // 2.8 s
    for (PhysicsBody* b : {&worlds, &quick, &under, &over}) EXPECT_TRUE(b->IsSleeping()) << b->GetSceneObject().Name();
}

TEST_F(Bodies, ChildBodiesOfAFallingRagdollKeepTheirWorldPlacement) {
    // Limbs of a ragdoll sit under each other in the hierarchy; each is written back in world space.
    Ground();
    SceneObject& hips = Object("hips", {0.0f, 2.0f, 0.0f}, false);
    Sphere(hips, 0.3f, false);
    PhysicsBody& hipsBody = Body(hips, false);
    SceneObject& chest = hips.CreateChild("chest");
    // With radii of 0.3 the spheres start 0.1 apart. The joint's anchor, 0.35 below the chest,
    // falls halfway, at 2.35, the same point as 0.35 above the hips.
    chest.GetTransform().SetLocalPosition({0.0f, 0.7f, 0.0f});
    Sphere(chest, 0.3f, false);
    Body(chest, false);
    auto& joint = chest.AddComponent<ConeTwistJoint>();
    joint.connectedBody = &hipsBody;
    joint.anchor = {0.0f, -0.35f, 0.0f};
    joint.twistAxis = {0.0f, 1.0f, 0.0f};
    joint.swingAxis = {1.0f, 0.0f, 0.0f};
    Step(200);
    EXPECT_GT(hips.GetTransform().Position().y, 0.25f);
    EXPECT_GT(chest.GetTransform().Position().y, 0.25f);
    // Upright on resting hips the chest would be at 0.3 + 0.7 = 1.0. Were that world height
    // written as a local one, the hips' 0.3 would be added again and give 1.3.
    EXPECT_LT(chest.GetTransform().Position().y, 1.2f);
    const glm::vec3 onChest = chest.GetTransform().TransformPoint({0.0f, -0.35f, 0.0f});
    const glm::vec3 onHips = hips.GetTransform().TransformPoint({0.0f, 0.35f, 0.0f});
    EXPECT_LT(glm::distance(onChest, onHips), 0.03f);
}

}  // namespace
}  // namespace legion
