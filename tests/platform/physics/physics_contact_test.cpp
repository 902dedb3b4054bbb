/*
 * Checks which contact events colliders report when bodies touch, rest, part or overlap, and what
 * a report contains. Objects made with a journal write a line for what they hear: "a*b" when a
 * begins to touch b, "a/b" when that ends. TakeJournal hands over the lines so far and empties the
 * list, so a later call shows only what is new. The Contact records stay in the object's
 * PhysicsJournal and can still be read afterwards.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/physics_fixture.h"

namespace legion {
namespace {

using test::PhysicsJournal;
using Journal = std::vector<std::string>;

struct ContactEvents : ::testing::Test, test::PhysicsFixture {
    // Steps until something is heard, at most limit steps.
    int StepUntilHeard(int limit) {
        // The journal must be empty on entry, or the first step already counts as hearing
        // something. It is not emptied here, so the caller can still take the lines; -1 means that
        // nothing came.
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (!journal.empty()) return i;
        }
        return -1;
    }
};

TEST_F(ContactEvents, AFallingBodyTellsBothSidesWhereAndHowFastItLanded) {
    SceneObject& ground = Ground(true);
    SceneObject& ball = Object("ball", {0.0f, 1.5f, 0.0f});
    Sphere(ball, 0.5f, false);
    Body(ball, false);
    ASSERT_GT(StepUntilHeard(100), 0);
    EXPECT_EQ(TakeJournal(), (Journal{"ball*ground", "ground*ball"}));

    const Contact& onBall = ball.GetComponent<PhysicsJournal>()->contactsEntered.at(0);
    EXPECT_EQ(onBall.own.Get(), ball.GetComponent<CollisionSphere>());
    EXPECT_EQ(onBall.other.Get(), ground.GetComponent<CollisionBox>());
    ASSERT_GE(onBall.pointCount, 1);
    EXPECT_NEAR(onBall.points[0].position.y, 0.0f, 0.05f);
    EXPECT_LE(onBall.points[0].separation, 0.0f);
    EXPECT_NEAR(onBall.normal.y, 1.0f, 1e-3f);    // from the ground towards the ball
    EXPECT_LT(onBall.relativeVelocity.y, -2.0f);  // it was falling at about 3 m/s

    const Contact& onGround = ground.GetComponent<PhysicsJournal>()->contactsEntered.at(0);
    EXPECT_EQ(onGround.own.Get(), ground.GetComponent<CollisionBox>());
    // The ground gets the same contact seen from its side: the normal and the relative velocity,
    // own minus other, both change sign.
    EXPECT_NEAR(onGround.normal.y, -1.0f, 1e-3f);
    EXPECT_GT(onGround.relativeVelocity.y, 2.0f);
}

TEST_F(ContactEvents, LiftingTheBodyOffEndsTheContactWithoutPoints) {
    Ground(true);
    SceneObject& ball = Object("ball", {0.0f, 0.5f, 0.0f});
    Sphere(ball, 0.5f, false);
    Body(ball, false);
    Step(5);
    EXPECT_EQ(TakeJournal(), (Journal{"ball*ground", "ground*ball"}));
    Step(20);
    EXPECT_TRUE(TakeJournal().empty());  // resting on the ground is one contact

    // The journal was emptied just before, so only the end of the contact can appear in it.
    ball.GetTransform().SetPosition({0.0f, 5.0f, 0.0f});
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"ball/ground", "ground/ball"}));
    const Contact& exit = ball.GetComponent<PhysicsJournal>()->contactsExited.at(0);
    EXPECT_EQ(exit.pointCount, 0);
    EXPECT_TRUE(exit.other.IsAlive());
}

TEST_F(ContactEvents, TwoDynamicBodiesTouching) {
    SceneObject& a = Object("a", {0.0f, 0.0f, 0.0f});
    Sphere(a, 0.5f, false);
    Body(a, false, false).SetVelocity({1.0f, 0.0f, 0.0f});
    SceneObject& b = Object("b", {1.5f, 0.0f, 0.0f});
    Sphere(b, 0.5f, false);
    Body(b, false, false);
    // The surfaces are 0.5 apart and close at 0.02 a step, so they meet after about 25 steps, well
    // within 50.
    ASSERT_GT(StepUntilHeard(50), 0);
    EXPECT_EQ(TakeJournal(), (Journal{"a*b", "b*a"}));
    EXPECT_NEAR(a.GetComponent<PhysicsJournal>()->contactsEntered.at(0).normal.x, -1.0f, 1e-3f);
}

TEST_F(ContactEvents, SolidsWithoutADynamicBodyNeverReportContacts) {
    Ground(true);
    SceneObject& crate = Object("crate", {0.0f, 0.0f, 0.0f});
    Box(crate, glm::vec3(1.0f));
    Body(crate, true);
    SceneObject& wall = Object("wall", {0.5f, 0.0f, 0.0f});
    Box(wall, glm::vec3(1.0f));
    // All three solids overlap here, yet none is dynamic, so the pairs are not even counted as
    // touching.
    Step(3);
    EXPECT_TRUE(TakeJournal().empty());
    EXPECT_EQ(Physics().TouchingPairCount(), 0u);
}

// Two passive solids are kept apart in the broadphase; one whose body turns dynamic is looked
// up again, and meets the other where it already lies.
TEST_F(ContactEvents, AKinematicBodyTurnedDynamicMeetsTheSolidItOverlaps) {
    SceneObject& crate = Object("crate", {0.0f, 0.0f, 0.0f});
    Box(crate, glm::vec3(1.0f));
    PhysicsBody& body = Body(crate, true);
    // Two boxes 1 wide with centres 0.9 apart overlap by 0.1, so no movement is needed for them to
    // meet.
    SceneObject& wall = Object("wall", {0.9f, 0.0f, 0.0f});
    Box(wall, glm::vec3(1.0f));
    Step(2);
    EXPECT_EQ(Physics().CandidatePairCount(), 0u);
    body.SetKinematic(false);
    body.SetAffectedByGravity(false);
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"crate*wall", "wall*crate"}));
}

TEST_F(ContactEvents, AKinematicBodyMovesADynamicOneAside) {
    SceneObject& pusher = Object("pusher", {-2.0f, 0.0f, 0.0f});
    Box(pusher, glm::vec3(1.0f));
    Body(pusher, true);
    SceneObject& ball = Object("ball", {0.0f, 0.0f, 0.0f});
    Sphere(ball, 0.5f, false);
    Body(ball, false, false);
    for (int i = 0; i < 50; ++i) {
        // The pusher moves 0.05 a step, touches the ball at x -1 after 20 steps and ends at 0.5.
        pusher.GetTransform().Translate({0.05f, 0.0f, 0.0f});
        Step();
    }
    // Knocked ahead, the ball may lose and regain the contact; it starts with an entry either way.
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ((Journal{journal[0], journal[1]}), (Journal{"pusher*ball", "ball*pusher"}));
    // Touching means 1.0 between the centres; 0.9 leaves room for a little overlap.
    EXPECT_GT(ball.GetTransform().Position().x, pusher.GetTransform().Position().x + 0.9f);
}

}  // namespace
}  // namespace legion
