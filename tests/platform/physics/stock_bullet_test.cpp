#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <LinearMath/btScalar.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/bullet/bullet_convert.h"
#include "platform/physics/bullet/bullet_simulation.h"
#include "platform/physics/bullet/capsule_box_collision.h"
#include "platform/physics/physics_layers.h"
#include "platform/physics/physics_pair_filter.h"

// The physics layer replaces parts of Bullet's pipeline (broadphase, pair cache, dispatcher,
// islands, the step's walks) with its own; each replacement claims to leave the results bit for
// bit as Bullet's own. This steps the same scenes in Bullet's stock world and in ours, set up as
// our world sets up its bodies, and compares every moving body after every step. Capsule against
// box is ours in both: it is not Bullet's GJK bit for bit, and capsule_box_collision_test.cpp
// holds it to GJK's results instead; every other pair stays stock in Bullet's world.
namespace legion {
namespace {

constexpr float kStep = 0.02f;
constexpr int kSteps = 300;
constexpr float kBoxMargin = 0.04f;  // the world's margin for boxes, as bullet_simulation.cpp sets it

struct Body {
    ProxyMotion motion = ProxyMotion::Static;
    ScaledShape shape;
    float mass = 0.0f;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool trigger = false;
};

struct Joint {
    int a = 0;
    int b = -1;  // -1: held to the world
    JointFrames frames;
    ConeLimits limits;
};

// A kinematic body driven along x and turned about y by the test, the same in both worlds.
struct Drive {
    int body = 0;
    float speed = 0.0f;
    float turn = 0.0f;
};

struct Scene {
    std::vector<Body> bodies;
    std::vector<Joint> joints;
    std::vector<Drive> drives;

    int Add(ProxyMotion motion, const ScaledShape& shape, float mass, const glm::vec3& position,
            const glm::quat& rotation = {1.0f, 0.0f, 0.0f, 0.0f}) {
        bodies.push_back({motion, shape, mass, position, rotation});
        return static_cast<int>(bodies.size()) - 1;
    }

    glm::vec3 DrivenPosition(const Drive& d, int step) const {
        return bodies[static_cast<size_t>(d.body)].position + glm::vec3(d.speed * kStep * static_cast<float>(step), 0.0f, 0.0f);
    }
    glm::quat DrivenRotation(const Drive& d, int step) const {
        return glm::angleAxis(d.turn * kStep * static_cast<float>(step), glm::vec3(0.0f, 1.0f, 0.0f));
    }
};

ScaledShape Box(const glm::vec3& half) {
    ScaledShape s;
    s.kind = ColliderKind::Box;
    s.halfExtents = half;
    return s;
}

ScaledShape Sphere(float radius) {
    ScaledShape s;
    s.radius = radius;
    return s;
}

ScaledShape Capsule(float radius, float halfHeight, Axis axis) {
    ScaledShape s;
    s.kind = ColliderKind::Capsule;
    s.radius = radius;
    s.halfHeight = halfHeight;
    s.axis = axis;
    return s;
}

enum class Part { Stack, Chain, Walkers };

// Stacked boxes on the ground; a chain of capsules held by cone-twist joints from a point in the
// air and swinging down through a zone; two kinematic capsules walking into a loose box, one of them turning.
Scene TestScene(std::initializer_list<Part> parts) {
    Scene scene;
    scene.Add(ProxyMotion::Static, Box({10.0f, 0.5f, 10.0f}), 0.0f, {0.0f, -0.5f, 0.0f});
    for (Part part : parts) {
        if (part == Part::Stack) {
            for (int i = 0; i < 4; ++i) {
                scene.Add(ProxyMotion::Dynamic, Box({0.5f, 0.5f, 0.5f}), 1.0f,
                          {0.02f * static_cast<float>(i), 0.5f + 1.01f * static_cast<float>(i), 0.0f});
            }
        }
        if (part == Part::Chain) {
            // Held from a small static ball in the air.
            const int anchor = scene.Add(ProxyMotion::Static, Sphere(0.05f), 0.0f, {5.6f, 4.0f, 0.0f});
            // A zone over the whole swing, which the swept steps of the fast links pass through.
            scene.Add(ProxyMotion::Static, Sphere(4.0f), 0.0f, {7.0f, 3.0f, 0.0f});
            scene.bodies.back().trigger = true;
            const int first = static_cast<int>(scene.bodies.size());
            for (int i = 0; i < 4; ++i) {
                scene.Add(ProxyMotion::Dynamic, Capsule(0.1f, 0.3f, Axis::X), 0.5f,
                          {6.0f + 0.8f * static_cast<float>(i), 4.0f, 0.0f});
            }
            const ConeLimits limits{0.6f, 0.6f, 0.3f};
            JointFrames held;
            held.positionA = {-0.4f, 0.0f, 0.0f};
            scene.joints.push_back({first, anchor, held, limits});
            for (int i = 0; i + 1 < 4; ++i) {
                JointFrames f;
                f.positionA = {0.4f, 0.0f, 0.0f};
                f.positionB = {-0.4f, 0.0f, 0.0f};
                scene.joints.push_back({first + i, first + i + 1, f, limits});
            }
        }
        if (part == Part::Walkers) {
            scene.Add(ProxyMotion::Dynamic, Box({0.4f, 0.4f, 0.4f}), 2.0f, {0.0f, 0.4f, -4.0f});
            const int walker = scene.Add(ProxyMotion::Kinematic, Capsule(0.3f, 0.5f, Axis::Y), 0.0f, {-3.0f, 0.8f, -4.0f});
            const int turner = scene.Add(ProxyMotion::Kinematic, Capsule(0.3f, 0.5f, Axis::Y), 0.0f, {3.5f, 0.8f, -3.8f});
            scene.drives.push_back({walker, 2.0f, 0.0f});
            scene.drives.push_back({turner, -1.5f, 2.0f});
        }
    }
    return scene;
}

// ---------------------------------------------------------------------------------- stock Bullet

std::unique_ptr<btCollisionShape> StockShape(const ScaledShape& s) {
    switch (s.kind) {
        case ColliderKind::Box: {
            auto box = std::make_unique<btBoxShape>(ToBullet(s.halfExtents));
            box->setMargin(std::min(kBoxMargin, std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z}) * 0.5f));
            return box;
        }
        case ColliderKind::Capsule:
            if (s.axis == Axis::X) return std::make_unique<btCapsuleShapeX>(s.radius, s.halfHeight * 2.0f);
            if (s.axis == Axis::Z) return std::make_unique<btCapsuleShapeZ>(s.radius, s.halfHeight * 2.0f);
            return std::make_unique<btCapsuleShape>(s.radius, s.halfHeight * 2.0f);
        case ColliderKind::Sphere: break;
    }
    return std::make_unique<btSphereShape>(s.radius);
}

float Thickness(const ScaledShape& s) {
    return s.kind == ColliderKind::Box ? std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z}) : s.radius;
}

// Bullet as it comes, with the settings our world gives it and its bodies.
struct StockWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    CapsuleBoxCollision::CreateFunc capsuleBox;
    CapsuleBoxCollision::CreateFunc boxCapsule;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btConeTwistConstraint>> joints;

    explicit StockWorld(const Scene& scene) {
        boxCapsule.m_swapped = true;
        dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBox);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxCapsule);
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        world.getSolverInfo().m_minimumSolverBatchSize = 1;
        world.setForceUpdateAllAabbs(false);
        for (const Body& b : scene.bodies) {
            shapes.push_back(StockShape(b.shape));
            btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shapes.back().get());
            info.m_startWorldTransform = ToBullet(b.position, b.rotation);
            auto body = std::make_unique<btRigidBody>(info);
            // Made with mass zero, the body starts marked static.
            int flags = body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
            if (b.motion == ProxyMotion::Dynamic) {
                btVector3 inertia(0.0f, 0.0f, 0.0f);
                shapes.back()->calculateLocalInertia(b.mass, inertia);
                body->setMassProps(b.mass, inertia);
                body->setCcdMotionThreshold(Thickness(b.shape) * 0.5f);
                body->setCcdSweptSphereRadius(Thickness(b.shape) * 0.8f);
            } else {
                body->setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
                flags |= b.motion == ProxyMotion::Kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT
                                                            : btCollisionObject::CF_STATIC_OBJECT;
            }
            if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            body->setCollisionFlags(flags);
            body->updateInertiaTensor();
            world.addRigidBody(body.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
            if (b.motion == ProxyMotion::Kinematic) body->forceActivationState(DISABLE_DEACTIVATION);
            if (b.motion == ProxyMotion::Dynamic) {
                body->forceActivationState(ACTIVE_TAG);
                body->setDeactivationTime(0.0f);
            }
            bodies.push_back(std::move(body));
        }
        for (const Joint& j : scene.joints) {
            btRigidBody& a = *bodies[static_cast<size_t>(j.a)];
            const btTransform frameA = ToBullet(j.frames.positionA, j.frames.rotationA);
            if (j.b >= 0) {
                joints.push_back(std::make_unique<btConeTwistConstraint>(a, *bodies[static_cast<size_t>(j.b)], frameA,
                                                                         ToBullet(j.frames.positionB, j.frames.rotationB)));
            } else {
                joints.push_back(std::make_unique<btConeTwistConstraint>(a, frameA));
            }
            joints.back()->setLimit(j.limits.swingAboutZ, j.limits.swingAboutY, j.limits.twist);
            world.addConstraint(joints.back().get(), true);
        }
    }

    ~StockWorld() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }

    void Drive(const Scene& scene, int step) {
        for (const ::legion::Drive& d : scene.drives) {
            bodies[static_cast<size_t>(d.body)]->setWorldTransform(
                ToBullet(scene.DrivenPosition(d, step), scene.DrivenRotation(d, step)));
        }
    }
};

// ---------------------------------------------------------------------------------- ours

struct OurWorld {
    PhysicsLayers layers;
    PairFilter filter{layers};
    BulletSimulation world{filter};
    std::vector<int32_t> proxies;

    explicit OurWorld(const Scene& scene) {
        for (size_t i = 0; i < scene.bodies.size(); ++i) {
            const Body& b = scene.bodies[i];
            const auto collider = static_cast<uint32_t>(i);
            filter.Set(collider,
                       {.objectKey = collider + 1, .bodyKey = collider + 1, .layer = 0, .trigger = b.trigger, .inUse = true});
            filter.SetBodyDynamic(collider + 1, b.motion == ProxyMotion::Dynamic);
            ProxySetup setup;
            setup.owner = collider;
            setup.motion = b.motion;
            setup.mass = b.mass;
            setup.trigger = b.trigger;
            setup.position = b.position;
            setup.rotation = b.rotation;
            ShapePart part;
            part.collider = collider;
            part.shape = b.shape;
            const ShapePart parts[] = {part};
            proxies.push_back(world.CreateProxy(setup, parts));
        }
        for (const Joint& j : scene.joints) {
            world.CreateConeTwist(proxies[static_cast<size_t>(j.a)], j.b >= 0 ? proxies[static_cast<size_t>(j.b)] : -1,
                                  j.frames, j.limits, false);
        }
    }

    void Drive(const Scene& scene, int step) {
        for (const ::legion::Drive& d : scene.drives) {
            world.SetPose(proxies[static_cast<size_t>(d.body)], scene.DrivenPosition(d, step), scene.DrivenRotation(d, step));
        }
    }
};

bool SameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(&a.x(), &b.x(), sizeof(btScalar)) == 0 && std::memcmp(&a.y(), &b.y(), sizeof(btScalar)) == 0 &&
           std::memcmp(&a.z(), &b.z(), sizeof(btScalar)) == 0;
}

TEST(StockBullet, TheLinkedReleaseIsTheOneTheLayerIsWrittenFor) { EXPECT_EQ(btGetVersion(), 324); }

// Where Bullet's stock world has the body that ours has at some index.
struct StockBody {
    StockWorld* world = nullptr;
    size_t index = 0;
};

// Steps our world over `scene` and Bullet's over each of `stockScenes`, and returns the first
// difference between a moving body of ours and its stock twin, or "" when every one agreed bit
// for bit after every step.
std::string FirstDifference(const Scene& scene, OurWorld& ours, const std::vector<const Scene*>& stockScenes,
                            const std::vector<StockWorld*>& stockWorlds, const std::vector<StockBody>& twins) {
    std::vector<BodyPose> moved;
    for (int step = 1; step <= kSteps; ++step) {
        for (size_t w = 0; w < stockWorlds.size(); ++w) {
            stockWorlds[w]->Drive(*stockScenes[w], step);
            stockWorlds[w]->world.stepSimulation(kStep, 0);
        }
        ours.Drive(scene, step);
        ours.world.Step(kStep);
        moved.clear();
        ours.world.CollectMovedBodies(moved);
        for (size_t i = 0; i < scene.bodies.size(); ++i) {
            if (scene.bodies[i].motion != ProxyMotion::Dynamic) continue;
            const std::string where = "step " + std::to_string(step) + ", body " + std::to_string(i) + ": ";
            const btRigidBody& s = *twins[i].world->bodies[twins[i].index];
            auto it = std::find_if(moved.begin(), moved.end(), [&](const BodyPose& p) { return p.owner == i; });
            // A body that did not move in this step is where it was, in both or in neither.
            if (it == moved.end()) {
                if (s.isActive()) return where + "ours stood still, Bullet's moved";
                continue;
            }
            const btVector3 position = s.getWorldTransform().getOrigin();
            const glm::quat rotation = ToGlm(s.getWorldTransform().getRotation());
            if (!SameBits(position, ToBullet(it->position))) {
                return where + "Bullet at (" + std::to_string(position.x()) + ", " + std::to_string(position.y()) + ", " +
                       std::to_string(position.z()) + "), ours at (" + std::to_string(it->position.x) + ", " +
                       std::to_string(it->position.y) + ", " + std::to_string(it->position.z) + ")";
            }
            if (!(rotation.x == it->rotation.x && rotation.y == it->rotation.y && rotation.z == it->rotation.z &&
                  rotation.w == it->rotation.w)) {
                return where + "the rotations differ";
            }
            if (!SameBits(s.getLinearVelocity(), ToBullet(ours.world.LinearVelocity(ours.proxies[i])))) {
                return where + "the velocities differ";
            }
        }
    }
    return "";
}

TEST(StockBullet, EachPartStepsBitForBitAsInBulletsOwnWorld) {
    for (Part part : {Part::Stack, Part::Chain, Part::Walkers}) {
        SCOPED_TRACE(static_cast<int>(part));
        const Scene scene = TestScene({part});
        StockWorld stock(scene);
        OurWorld ours(scene);
        std::vector<StockBody> twins;
        for (size_t i = 0; i < scene.bodies.size(); ++i) twins.push_back({&stock, i});
        EXPECT_EQ(FirstDifference(scene, ours, {&scene}, {&stock}, twins), "");
    }
}

// Together the parts agree only as long as no island meets contacts of two pairs in another
// order: Bullet's solver takes an island's contacts in the order its pair cache lists them, and
// its hashed cache lists them in an order that depends on every other pair of the world (in
// Bullet's own world the walkers' box comes out otherwise from step 80 when the stack and the
// chain stand beside it, where it meets both walkers at once). Our broadphase lists pairs in an
// order of its own, so a scene with several islands is compared part by part.

// The scene does what it is for: the stack stands, the chain swings below its anchor and the
// walker shoves the box.
TEST(StockBullet, TheComparedSceneMoves) {
    const Scene scene = TestScene({Part::Stack, Part::Chain, Part::Walkers});
    StockWorld stock(scene);
    for (int step = 1; step <= kSteps; ++step) {
        stock.Drive(scene, step);
        stock.world.stepSimulation(kStep, 0);
    }
    EXPECT_GT(stock.bodies[4]->getWorldTransform().getOrigin().y(), 3.0f);
    EXPECT_LT(stock.bodies[9]->getWorldTransform().getOrigin().y(), 3.5f);
    EXPECT_GT(stock.bodies[10]->getWorldTransform().getOrigin().x(), 0.5f);
}

}  // namespace
}  // namespace legion
