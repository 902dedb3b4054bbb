#include <memory>
#include <random>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/bullet/indexed_dynamics_world.h"

namespace legion {
namespace {

enum class Kind { Static, Kinematic, Dynamic };

// One Bullet world with what it needs, and one body per kind and index, so that two worlds can be
// given the same adds and removes.
template <typename World>
struct Scene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world{&dispatcher, &broadphase, &solver, &configuration};
    btSphereShape shape{0.5f};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<bool> inWorld;

    explicit Scene(const std::vector<Kind>& kinds) {
        for (size_t i = 0; i < kinds.size(); ++i) {
            const float mass = kinds[i] == Kind::Dynamic ? 1.0f : 0.0f;
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape);
            info.m_startWorldTransform.setOrigin(btVector3(static_cast<float>(i) * 3.0f, 0.0f, 0.0f));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            if (kinds[i] == Kind::Kinematic) {
                const int flags = bodies.back()->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
                bodies.back()->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            }
            bodies.back()->setUserIndex(static_cast<int>(i));
        }
        inWorld.assign(kinds.size(), false);
    }
    ~Scene() {
        for (size_t i = 0; i < bodies.size(); ++i) {
            if (inWorld[i]) world.removeRigidBody(bodies[i].get());
        }
    }
    void Toggle(size_t i) {
        if (inWorld[i]) {
            world.removeRigidBody(bodies[i].get());
        } else {
            world.addRigidBody(bodies[i].get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
        }
        inWorld[i] = !inWorld[i];
    }
    // The moving bodies the world's walks meet, dynamic ones only.
    std::vector<int> MovingOrder() {
        std::vector<int> order;
        const auto& moving = Moving();
        for (int i = 0; i < moving.size(); ++i) {
            if (!moving[i]->isKinematicObject()) order.push_back(moving[i]->getUserIndex());
        }
        return order;
    }
    const btAlignedObjectArray<btRigidBody*>& Moving() {
        if constexpr (std::is_same_v<World, IndexedDynamicsWorld>) {
            return world.DynamicBodies();
        } else {
            return world.getNonStaticRigidBodies();
        }
    }
    std::vector<int> ObjectOrder() const {
        std::vector<int> order;
        const auto& objects = world.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) order.push_back(objects[i]->getUserIndex());
        return order;
    }
};

// The solver meets moving bodies in the list's order, so removal without the search, and the
// kinematic bodies left out, must leave the dynamic ones exactly in the order Bullet's own list
// keeps them, whatever the mix of kinds and the order of leaving and coming back (a detect zone
// does both all battle long).
TEST(IndexedDynamicsWorld, KeepsBulletsOrderThroughAddsAndRemoves) {
    std::mt19937 random(7);
    std::vector<Kind> kinds;
    for (int i = 0; i < 24; ++i) kinds.push_back(static_cast<Kind>(i % 3));
    Scene<btDiscreteDynamicsWorld> plain(kinds);
    Scene<IndexedDynamicsWorld> indexed(kinds);
    for (size_t i = 0; i < kinds.size(); ++i) {
        plain.Toggle(i);
        indexed.Toggle(i);
    }
    std::uniform_int_distribution<size_t> pick(0, kinds.size() - 1);
    for (int step = 0; step < 400; ++step) {
        const size_t i = pick(random);
        plain.Toggle(i);
        indexed.Toggle(i);
        ASSERT_EQ(indexed.MovingOrder(), plain.MovingOrder()) << "after step " << step;
        ASSERT_EQ(indexed.ObjectOrder(), plain.ObjectOrder()) << "after step " << step;
    }
}

// A body that Bullet keeps out of the moving list (a static one), one removed twice, and one
// removed from a world it was never in leave the list as Bullet would.
TEST(IndexedDynamicsWorld, RemovalOfUnlistedBodiesChangesNothing) {
    const std::vector<Kind> kinds{Kind::Dynamic, Kind::Static, Kind::Kinematic, Kind::Dynamic};
    Scene<IndexedDynamicsWorld> scene(kinds);
    for (size_t i = 0; i < 3; ++i) scene.Toggle(i);
    scene.Toggle(1);  // the static one
    EXPECT_EQ(scene.MovingOrder(), (std::vector<int>{0}));
    scene.world.removeRigidBody(scene.bodies[3].get());  // never added
    EXPECT_EQ(scene.MovingOrder(), (std::vector<int>{0}));
    scene.Toggle(0);
    scene.world.removeRigidBody(scene.bodies[0].get());  // again
    scene.inWorld[0] = false;
    EXPECT_EQ(scene.MovingOrder(), (std::vector<int>{}));
    EXPECT_EQ(scene.ObjectOrder(), (std::vector<int>{2}));
    // The kinematic one is in no walk over moving bodies.
    EXPECT_EQ(scene.Moving().size(), 0);
}

}  // namespace
}  // namespace legion
