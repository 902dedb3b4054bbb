#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/physics/physics_cone_twist_joint.h"
#include "support/physics_fixture.h"

namespace legion {
namespace {

// A kinematic box on layer 2 that meets only the ground's layer 1, moved along x by code every
// step as the animation moves a living soldier's bones; nothing dynamic and no trigger exists.
struct ParkingWorld : test::PhysicsFixture {
    static constexpr float kSpeed = 3.0f;

    SceneObject& ground = Ground();
    SceneObject& bone = Object("bone", {0.0f, 2.0f, 0.0f}, false);
    PhysicsBody& boneBody = Body(bone, true);

    ParkingWorld() {
        ground.SetLayer(1);
        bone.SetLayer(2);
        for (int layer = 0; layer < PhysicsLayers::kCount; ++layer) Physics().Layers().SetCollision(2, layer, layer == 1);
        Box(bone, glm::vec3(0.5f));
    }

    void March(int steps) {
        for (int i = 0; i < steps; ++i) {
            bone.GetTransform().SetPosition(bone.GetTransform().Position() + glm::vec3(kSpeed * kStep, 0.0f, 0.0f));
            Step();
        }
    }
};

TEST(PhysicsParking, AKinematicBodyNothingCanTouchIsParkedAndQueriesStillFindItWhereItIs) {
    ParkingWorld w;
    w.March(10);
    EXPECT_EQ(w.Physics().LastStepTimings().parkedProxyCount, 1u);
    const glm::vec3 at = w.bone.GetTransform().Position();
    const uint32_t boneLayer = 1u << 2;

    CastHit hit;
    ASSERT_TRUE(w.Physics().CastRay(at + glm::vec3(0.0f, 5.0f, 0.0f), {0.0f, -1.0f, 0.0f}, 10.0f, boneLayer, hit));
    EXPECT_EQ(hit.collider->GetSceneObject().Name(), "bone");
    EXPECT_NEAR(hit.distance, 4.75f, 0.02f);
    ASSERT_TRUE(w.Physics().CastSphere(at + glm::vec3(0.0f, 0.0f, -5.0f), 0.1f, {0.0f, 0.0f, 1.0f}, 10.0f, boneLayer, hit));
    EXPECT_EQ(hit.collider->GetSceneObject().Name(), "bone");
    std::vector<Ref<Collider>> found;
    EXPECT_EQ(w.Physics().FindSphereOverlaps(at, 0.3f, boneLayer, found), 1u);
    // Where it was when it was parked there is nothing.
    EXPECT_EQ(w.Physics().FindSphereOverlaps({0.0f, 2.0f, 0.0f}, 0.3f, boneLayer, found), 0u);
    // A query that cannot see it looks through it to the ground.
    ASSERT_TRUE(w.Physics().CastRay(at + glm::vec3(0.0f, 5.0f, 0.0f), {0.0f, -1.0f, 0.0f}, 10.0f, 1u << 1, hit));
    EXPECT_EQ(hit.collider->GetSceneObject().Name(), "ground");
    w.March(1);
    EXPECT_EQ(w.Physics().LastStepTimings().parkedProxyCount, 1u);  // parked again after the queries
}

TEST(PhysicsParking, ATriggerThatCouldTouchItBringsItBackAtOnce) {
    ParkingWorld w;
    w.March(5);
    SceneObject& zone = w.Object("zone", w.bone.GetTransform().Position(), true);
    zone.SetLayer(1);
    w.Sphere(zone, 1.0f, true);
    w.Step();
    EXPECT_EQ(w.Physics().LastStepTimings().parkedProxyCount, 0u);
    EXPECT_EQ(w.TakeJournal(), std::vector<std::string>{"zone+bone"});
}

// A parked body's own colliders are not read while it is parked; switching one off, back on, or
// removing it counts at the next step all the same.
TEST(PhysicsParking, AColliderSwitchedOrRemovedWhileItsBodyIsParkedCountsAtTheNextStep) {
    const uint32_t boneLayer = 1u << 2;
    auto seen = [&](ParkingWorld& w) {
        CastHit hit;
        const glm::vec3 at = w.bone.GetTransform().Position();
        return w.Physics().CastRay(at + glm::vec3(0.0f, 5.0f, 0.0f), {0.0f, -1.0f, 0.0f}, 10.0f, boneLayer, hit);
    };
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "removed" : "switched off");
        ParkingWorld w;
        w.March(5);
        ASSERT_EQ(w.Physics().LastStepTimings().parkedProxyCount, 1u);
        CollisionBox& box = *w.bone.GetComponent<CollisionBox>();
        if (remove) {
            w.engine.DestroyNow(box);
        } else {
            box.SetEnabled(false);
        }
        w.March(1);
        EXPECT_FALSE(seen(w));
        if (remove) continue;
        box.SetEnabled(true);
        w.March(2);
        EXPECT_TRUE(seen(w));
    }
}

// Nor is the parked body itself read; switched off or removed, it lets go of its collider at the
// next step.
TEST(PhysicsParking, ABodySwitchedOffOrRemovedWhileParkedLetsGoOfItsColliderAtTheNextStep) {
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "removed" : "switched off");
        ParkingWorld w;
        w.March(5);
        ASSERT_EQ(w.Physics().LastStepTimings().parkedProxyCount, 1u);
        const CollisionBox& box = *w.bone.GetComponent<CollisionBox>();
        ASSERT_EQ(box.AttachedBody(), &w.boneBody);
        if (remove) {
            w.engine.DestroyNow(w.boneBody);
        } else {
            w.boneBody.SetEnabled(false);
        }
        w.March(1);
        EXPECT_EQ(box.AttachedBody(), nullptr);
        // The box stands alone, a plain collider that has not moved yet: nothing is parked.
        EXPECT_EQ(w.Physics().LastStepTimings().parkedProxyCount, 0u);
    }
}

// The broadphase files a proxy by its colliders' team when it enters: a key changed while the
// proxy is parked must count when it comes back, and one changed after that at once.
TEST(PhysicsParking, ATeamKeyChangedWhileParkedCountsWhenTheBodyComesBack) {
    ParkingWorld w;
    w.March(5);
    CollisionBox& box = *w.bone.GetComponent<CollisionBox>();
    box.SetTeamKey(1);
    w.March(1);
    EXPECT_EQ(w.Physics().LastStepTimings().parkedProxyCount, 1u);
    const glm::vec3 at = w.bone.GetTransform().Position();
    auto zone = [&](const char* name, float x, uint32_t team) {
        SceneObject& o = w.Object(name, at + glm::vec3(x, 0.0f, 0.0f), true);
        o.SetLayer(1);
        CollisionSphere& sphere = w.Sphere(o, 1.0f, true);
        sphere.SetTeamKey(team);
        sphere.SetSkipsOwnTeam(true);
    };
    zone("ally", 1.1f, 1);
    zone("enemy", -1.1f, 2);
    w.Step();
    EXPECT_EQ(w.Physics().LastStepTimings().parkedProxyCount, 0u);
    EXPECT_EQ(w.TakeJournal(), std::vector<std::string>{"enemy+bone"});
    box.SetTeamKey(2);
    w.Step();
    EXPECT_EQ(w.TakeJournal(), (std::vector<std::string>{"ally+bone", "enemy-bone"}));
}

// A parked body is not tracked: it comes back where its transform is then, at rest, however
// far it went meanwhile.
TEST(PhysicsParking, AParkedBodyTurnedDynamicStartsWhereItIsAtRestAndLands) {
    ParkingWorld w;
    w.March(10);
    EXPECT_EQ(w.boneBody.Velocity(), glm::vec3(0.0f));
    w.boneBody.SetKinematic(false);
    w.boneBody.SetAffectedByGravity(false);
    w.Step();
    EXPECT_NEAR(w.bone.GetTransform().Position().x, 10 * ParkingWorld::kSpeed * w.kStep, 1e-4f);
    EXPECT_NEAR(glm::length(w.boneBody.Velocity()), 0.0f, 1e-4f);
    w.boneBody.SetAffectedByGravity(true);
    w.Step(150);
    EXPECT_NEAR(w.bone.GetTransform().Position().y, 0.25f, 0.05f);  // on the ground, not through it
}

// Brought back while still kinematic, it takes its speed from the steps after, never from the way
// it went while parked.
TEST(PhysicsParking, AKinematicBodyBroughtBackMovesAtItsSpeedFromTheNextStep) {
    ParkingWorld w;
    w.March(10);
    SceneObject& zone = w.Object("zone", w.bone.GetTransform().Position() + glm::vec3(0.2f, 0.0f, 0.0f), true);
    zone.SetLayer(1);
    w.Sphere(zone, 1.0f, true);
    w.March(1);
    EXPECT_EQ(w.Physics().LastStepTimings().parkedProxyCount, 0u);
    EXPECT_NEAR(w.boneBody.Velocity().x, 0.0f, 1e-4f);
    w.March(1);
    EXPECT_NEAR(w.boneBody.Velocity().x, ParkingWorld::kSpeed, 0.01f);
}

// A joint between two parked bodies is left unread while they are parked; what changed in it then
// must hold once they come back: here it was given another body before the ragdoll fell.
TEST(PhysicsParking, AJointChangedWhileBothBodiesAreParkedHoldsWhenTheyComeBack) {
    ParkingWorld w;
    SceneObject& hand = w.Object("hand", {0.0f, 1.0f, 0.0f}, false);
    SceneObject& other = w.Object("other", {2.0f, 2.0f, 0.0f}, false);
    PhysicsBody& handBody = w.Body(hand, true);
    PhysicsBody& otherBody = w.Body(other, true);
    for (SceneObject* o : {&hand, &other}) {
        o->SetLayer(2);
        w.Box(*o, glm::vec3(0.2f));
    }
    auto& joint = hand.AddComponent<ConeTwistJoint>();
    joint.connectedBody = &w.boneBody;
    w.March(5);
    EXPECT_EQ(w.Physics().LastStepTimings().parkedProxyCount, 3u);

    joint.connectedBody = &otherBody;
    w.Step();
    handBody.SetKinematic(false);
    handBody.SetAffectedByGravity(false);
    for (int i = 0; i < 30; ++i) {
        other.GetTransform().SetPosition(other.GetTransform().Position() + glm::vec3(0.05f, 0.0f, 0.0f));
        w.Step();
    }
    EXPECT_NEAR(hand.GetTransform().Position().x, 1.5f, 0.1f);  // as far as the other went
}

// Switched off or removed while both its bodies are parked, a joint holds nothing once they come back.
TEST(PhysicsParking, AJointSwitchedOffOrRemovedWhileBothBodiesAreParkedHoldsNothingAfter) {
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "removed" : "switched off");
        ParkingWorld w;
        SceneObject& hand = w.Object("hand", {0.0f, 1.0f, 0.0f}, false);
        hand.SetLayer(2);
        w.Box(hand, glm::vec3(0.2f));
        PhysicsBody& handBody = w.Body(hand, true);
        auto& joint = hand.AddComponent<ConeTwistJoint>();
        joint.connectedBody = &w.boneBody;
        w.March(5);
        ASSERT_EQ(w.Physics().LastStepTimings().parkedProxyCount, 2u);
        if (remove) {
            w.engine.DestroyNow(joint);
        } else {
            joint.SetEnabled(false);
        }
        w.Step();
        handBody.SetKinematic(false);
        handBody.SetAffectedByGravity(false);
        w.March(30);                                                 // the bone goes on along x
        EXPECT_NEAR(hand.GetTransform().Position().x, 0.0f, 0.05f);  // left where it was
    }
}

}  // namespace
}  // namespace legion
