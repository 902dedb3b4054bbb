/*
 * Checks one capsule touching one box in two ways: as single detection passes on fixed poses, and
 * as full simulations of falling capsules. PairWorld runs its pass while it is being constructed,
 * so a test only has to build it and read Points(), which gives the contacts in one orientation
 * whichever object Bullet took first. Poses() supplies the placements together with the contact
 * count and spread expected from our algorithm. The agreement test builds each placement four
 * times, stock and ours with either object added first, and then checks our points against the
 * geometry itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet/capsule_box_collision.h"

// Our capsule-against-box algorithm against Bullet's own convex path (GJK, EPA when deep), over
// the poses fighters and fallen limbs take on the ground and against walls.
namespace legion {
namespace {

constexpr btScalar kRadius = 0.3f;
// Half the segment between the two cap centres, without the caps: an upright capsule reaches 0.5 +
// 0.3 = 0.8 above and below its centre.
constexpr btScalar kHalfHeight = 0.5f;
constexpr btScalar kMargin = 0.04f;  // the world's margin for boxes

// A collision world holding one capsule and one box, with Bullet's algorithms or ours.
struct PairWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    // The dispatcher stores pointers to these once they are registered, so they must live as long
    // as the world that uses it.
    CapsuleBoxCollision::CreateFunc capsuleBox;
    CapsuleBoxCollision::CreateFunc boxCapsule;
    btCapsuleShape capsuleShape{kRadius, kHalfHeight * 2.0f};
    btBoxShape boxShape;
    btCollisionObject capsule;
    btCollisionObject box;

    // The order of adding decides which object Bullet puts first in the pair, so boxFirst selects
    // which of the two registered functions is used. The box stays at the origin without rotation,
    // which lets the tests treat world points as points in the box's own space.
    PairWorld(bool ours, const btVector3& half, const btTransform& capsulePose, bool boxFirst) : boxShape(half) {
        boxShape.setMargin(kMargin);
        if (ours) {
            // One function class serves both orders; this flag tells it that the box comes first.
            boxCapsule.m_swapped = true;
            dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBox);
            dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxCapsule);
        }
        capsule.setCollisionShape(&capsuleShape);
        capsule.setWorldTransform(capsulePose);
        box.setCollisionShape(&boxShape);
        box.setWorldTransform(btTransform::getIdentity());
        world.addCollisionObject(boxFirst ? &box : &capsule);
        world.addCollisionObject(boxFirst ? &capsule : &box);
        world.performDiscreteCollisionDetection();
    }
    // Bullet's world still touches the objects it holds when it is destroyed, and the two objects,
    // declared after it, are destroyed before it. They have to leave it here.
    ~PairWorld() {
        world.removeCollisionObject(&capsule);
        world.removeCollisionObject(&box);
    }
    // The world and dispatcher point at sibling members, so a copy would refer to the original's
    // objects.
    PairWorld(const PairWorld&) = delete;
    PairWorld& operator=(const PairWorld&) = delete;

    // The points, with the normal turned to point from the box to the capsule.
    std::vector<btManifoldPoint> Points() const {
        std::vector<btManifoldPoint> points;
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            // Bullet's normal points from body 1 to body 0. With the box as body 0 both the normal
            // and the two positions are turned round, so A is the capsule in each returned point.
            // The signed distance needs no change: (A - B) dot normal keeps its value when both
            // factors flip.
            const bool capsuleFirst = manifold->getBody0() == &capsule;
            for (int k = 0; k < manifold->getNumContacts(); ++k) {
                btManifoldPoint point = manifold->getContactPoint(k);
                if (!capsuleFirst) {
                    point.m_normalWorldOnB = -point.m_normalWorldOnB;
                    std::swap(point.m_positionWorldOnA, point.m_positionWorldOnB);
                }
                points.push_back(point);
            }
        }
        return points;
    }
};

btTransform Pose(const btVector3& at, const btVector3& towards = btVector3(0, 1, 0)) {
    const btVector3 up(0, 1, 0);
    const btVector3 axis = towards.normalized();
    const btVector3 turn = up.cross(axis);
    btQuaternion rotation = btQuaternion::getIdentity();
    // A Bullet capsule lies along its local y, so the rotation takes y to the wanted axis.
    // Parallel axes give no cross product to turn about and keep the identity, which also suits
    // straight down, as a capsule is the same either way up. The clamp keeps a rounded dot product
    // within the arc cosine's domain.
    if (turn.length() > 1e-6f) rotation = btQuaternion(turn.normalized(), btAcos(btMax(-1.0f, btMin(1.0f, up.dot(axis)))));
    return btTransform(rotation, at);
}

const btVector3 kGround(10.0f, 0.5f, 10.0f);
const btVector3 kCrate(0.5f, 0.5f, 0.5f);
// How far the capsule's axis is from the box's core when the surfaces just touch: 0.3 + 0.04 =
// 0.34. An edge pose at kReach - 0.01 is therefore 0.01 deep.
const btScalar kReach = kRadius + kMargin;
const btScalar kCore = 0.5f - kMargin;  // the crate's half extent inside its margin
const btVector3 kTilted = btVector3(1.0f, 2.0f, 0.5f).normalized();
const btVector3 kDiagonal = btVector3(1.0f, 1.0f, 1.0f).normalized();

struct PoseCase {
    std::string name;
    btVector3 half;
    btTransform pose;
    int points;        // how many ours reports
    // Not always the capsule's full length: against the crate's side the axis runs from -0.5 to
    // 0.5 but the core only from -0.46 to 0.46, so the ends are 0.92 apart.
    btScalar stretch;  // with two, how far apart along the capsule
};

// Each position is the height or distance of exact touch plus a small offset, negative for
// overlap. "lying" has its centre at 0.5 + 0.3 - 0.01 = 0.79, so it is 0.01 deep. "lying over a
// corner" has an axis at right angles to the crate's diagonal, so only its middle comes near the
// corner and one point is expected.
std::vector<PoseCase> Poses() {
    // The ground's box is centred on the origin: its top face is at 0.5.
    return {
        {"upright", kGround, Pose({1.0f, 0.5f + kHalfHeight + kRadius - 0.01f, 2.0f}), 1, 0},
        {"upright apart within the margin", kGround, Pose({1.0f, 0.5f + kHalfHeight + kRadius + 0.005f, 0.0f}), 1, 0},
        {"upright deep", kGround, Pose({0.0f, 0.5f + kHalfHeight + kRadius - 0.2f, 0.0f}), 1, 0},
        {"lying", kGround, Pose({0.0f, 0.5f + kRadius - 0.01f, 0.0f}, {1, 0, 0}), 2, 2.0f * kHalfHeight},
        {"lying deep", kGround, Pose({3.0f, 0.5f + kRadius - 0.15f, -1.0f}, {0, 0, 1}), 2, 2.0f * kHalfHeight},
        {"sunk past its axis", kGround, Pose({0.0f, 0.4f, 0.0f}, {1, 0, 0}), 2, 2.0f * kHalfHeight},
        {"tilted", kGround, Pose(btVector3(0.0f, 0.5f + kRadius - 0.02f, 0.0f) + kTilted * kHalfHeight, kTilted), 1, 0},
        {"against a wall's side", kCrate, Pose({0.5f + kRadius - 0.01f, 0.0f, 0.0f}), 2, 2.0f * kCore},
        {"across an edge", kCrate,
         Pose(btVector3(kCore, kCore, 0.0f) + btVector3(1, 1, 0).normalized() * (kReach - 0.01f), {0, 0, 1}), 2, 2.0f * kCore},
        {"end on a corner", kCrate,
         Pose(btVector3(kCore, kCore, kCore) + kDiagonal * (kReach - 0.01f + kHalfHeight), kDiagonal), 1, 0},
        {"lying over a corner", kCrate,
         Pose(btVector3(kCore, kCore, kCore) + btVector3(1, 1, 1).normalized() * (kReach - 0.02f), {1, -1, 0}), 1, 0},
    };
}

// Distance to the nearest point of the segment between the cap centres; a point on the capsule's
// surface gives kRadius on the sides and the caps alike.
btScalar SegmentDistance(const btTransform& pose, const btVector3& point) {
    const btVector3 axis = pose.getBasis().getColumn(1);
    const btScalar along = btMax(-kHalfHeight, btMin(kHalfHeight, (point - pose.getOrigin()).dot(axis)));
    return (point - (pose.getOrigin() + axis * along)).length();
}

TEST(CapsuleBoxCollision, AgreesWithBulletsConvexPathOverPoses) {
    for (const PoseCase& c : Poses()) {
        for (bool boxFirst : {false, true}) {
            SCOPED_TRACE(c.name + (boxFirst ? ", box first" : ", capsule first"));
            const PairWorld stock(false, c.half, c.pose, boxFirst);
            const PairWorld ours(true, c.half, c.pose, boxFirst);
            const std::vector<btManifoldPoint> expected = stock.Points();
            const std::vector<btManifoldPoint> got = ours.Points();
            // Bullet's convex path adds one point per pass, and PairWorld makes a single pass.
            ASSERT_EQ(expected.size(), 1u);
            ASSERT_FALSE(got.empty());
            // Deepest first: the same depth and way out as Bullet's one point.
            EXPECT_NEAR(got[0].getDistance(), expected[0].getDistance(), 1e-3f);
            EXPECT_GT(got[0].m_normalWorldOnB.dot(expected[0].m_normalWorldOnB), 0.999f);
            for (const btManifoldPoint& p : got) {
                // The order is held loosely: a later point may be up to 0.02 deeper than the
                // first.
                EXPECT_LE(p.getDistance(), got[0].getDistance() + 0.02f);
                // Each point lies on both surfaces, the depth apart along the normal.
                EXPECT_NEAR(SegmentDistance(c.pose, p.m_positionWorldOnA), kRadius, 1e-3f);
                const btVector3 core = c.half - btVector3(kMargin, kMargin, kMargin);
                // The box with its margin is its core grown by 0.04, so its edges and corners are
                // round. On the crate's diagonal the surface is at about 0.483 on each axis, not
                // 0.5, which is why the distance is measured from the core.
                EXPECT_NEAR(MeasureBoxPoint(p.m_positionWorldOnB, core).distance, kMargin, 1e-3f);
                EXPECT_NEAR((p.m_positionWorldOnA - p.m_positionWorldOnB).dot(p.m_normalWorldOnB), p.getDistance(), 1e-3f);
            }
            EXPECT_EQ(got.size(), static_cast<size_t>(c.points));
            if (c.points == 2) {
                // The stretch's two ends, as far apart as the contact runs.
                const btVector3 axis = c.pose.getBasis().getColumn(1);
                const btScalar apart = (got[0].m_positionWorldOnA - got[1].m_positionWorldOnA).dot(axis);
                // Either end may come first, so only the size of the gap counts.
                EXPECT_NEAR(btFabs(apart), c.stretch, 1e-3f);
            }
        }
    }
}

TEST(CapsuleBoxCollision, ApartBeyondTheMarginNothingIsKept) {
    PairWorld ours(true, kGround, Pose({0.0f, 0.5f + kHalfHeight + kRadius - 0.01f, 0.0f}), false);
    // Without points from the first pass, finding none after the second would prove nothing about
    // dropping them.
    ASSERT_FALSE(ours.Points().empty());
    ours.capsule.setWorldTransform(Pose({0.0f, 0.5f + kHalfHeight + kRadius + 0.5f, 0.0f}));
    ours.world.performDiscreteCollisionDetection();
    EXPECT_TRUE(ours.Points().empty());
}

// Dropped on the ground lying, upright or tilted, a capsule comes to rest on it, lying ones on
// both ends, and stays still there.
TEST(CapsuleBoxCollision, DroppedCapsulesComeToRest) {
    struct Drop {
        const char* name;
        btVector3 axis;
        btScalar restHeight;  // of the centre above the ground
    };
    const Drop drops[] = {
        {"lying", {1, 0, 0}, kRadius},
        {"upright", {0, 1, 0}, kHalfHeight + kRadius},
        {"tilted", btVector3(1.0f, 0.3f, 0.2f).normalized(), kRadius},
    };
    for (const Drop& d : drops) {
        SCOPED_TRACE(d.name);
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher(&configuration);
        CapsuleBoxCollision::CreateFunc capsuleBox;
        CapsuleBoxCollision::CreateFunc boxCapsule;
        boxCapsule.m_swapped = true;
        dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBox);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxCapsule);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
        world.setGravity(btVector3(0, -9.81f, 0));
        btBoxShape groundShape(kGround);
        groundShape.setMargin(kMargin);
        // Zero mass makes the ground static.
        btRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, &groundShape));
        world.addRigidBody(&ground);
        btCapsuleShape shape(kRadius, kHalfHeight * 2.0f);
        btVector3 inertia;
        // With the default zero inertia Bullet would never turn the body, and the tilted capsule
        // could not topple onto its side.
        shape.calculateLocalInertia(1.0f, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &shape, inertia);
        info.m_startWorldTransform = Pose({0.0f, 0.5f + kHalfHeight + kRadius + 0.3f, 0.0f}, d.axis);
        btRigidBody body(info);
        // A body put to sleep has its velocities zeroed, which would hide any jitter from the
        // check below.
        body.setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(&body);
        // Zero substeps makes Bullet advance by exactly the time given, so this is 5 seconds for
        // falling and settling.
        for (int i = 0; i < 250; ++i) world.stepSimulation(0.02f, 0);
        const btScalar height = body.getWorldTransform().getOrigin().y() - 0.5f;
        EXPECT_NEAR(height, d.restHeight, 0.02f);
        btScalar settled = 0;
        for (int i = 0; i < 50; ++i) {
            world.stepSimulation(0.02f, 0);
            // Keeps the worst of one further second, so a single twitch fails the test even if the
            // body is still at the end.
            settled = btMax(settled, body.getLinearVelocity().length() + body.getAngularVelocity().length());
        }
        EXPECT_LT(settled, 0.05f);
        world.removeRigidBody(&body);
        world.removeRigidBody(&ground);
    }
}

}  // namespace
}  // namespace legion
