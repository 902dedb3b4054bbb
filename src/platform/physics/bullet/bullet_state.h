#pragma once

#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet/bullet_simulation.h"
#include "platform/physics/bullet/capsule_box_collision.h"
#include "platform/physics/bullet/indexed_dynamics_world.h"
#include "platform/physics/bullet/island_solver.h"
#include "platform/physics/bullet/pair_dispatcher.h"
#include "platform/physics/bullet/proxy_pair_cache.h"
#include "platform/physics/bullet/sphere_capsule_collision.h"
#include "platform/physics/bullet/side_broadphase.h"

namespace legion {

// One rigid body in the Bullet world and the collider shapes it is made of. A proxy born parked
// (ProxySetup::parked) has neither body nor shapes until it first comes back (Build): a living
// soldier's ragdoll bones, thousands in a battle, never need them.
struct BulletProxy {
    std::unique_ptr<btRigidBody> body;          // null while born parked and not yet built
    std::unique_ptr<btCompoundShape> compound;  // only when the parts need one
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<ShapePart> parts;  // a compound's child i is parts[i]
    // One shape off the proxy's origin on a proxy that no solver moves: Bullet gets the shape
    // itself at pose * placement instead of a compound, and the proxy's own pose and kinematic
    // velocity are kept here, as Bullet would have kept them for the body.
    bool placed = false;
    // One shape off the proxy's origin on a dynamic body that no joint holds: Bullet's body is
    // the shape itself at pose * placement, turning about the shape's centre, instead of a
    // compound of one child, which cost a walk over its child in every pair; the proxy's pose is
    // the body's times the placement's inverse.
    bool centred = false;
    btTransform placement = btTransform::getIdentity();  // placed or centred
    // Bullet's body transform for a proxy pose, and back.
    btTransform BodyFrom(const btTransform& proxyPose) const { return placed || centred ? proxyPose * placement : proxyPose; }
    btTransform ProxyFrom(const btTransform& bodyPose) const { return centred ? bodyPose * placement.inverse() : bodyPose; }
    // A centred body's way from its shape's centre to the proxy's origin, in world axes: the
    // proxy's velocity is the origin's, the body's the centre's.
    btVector3 CentreToOrigin() const { return body->getWorldTransform().getBasis() * placement.inverse().getOrigin(); }
    btVector3 OriginVelocity(const btVector3& centre, const btVector3& angular) const {
        return centred ? centre + angular.cross(CentreToOrigin()) : centre;
    }
    btVector3 CentreVelocity(const btVector3& origin, const btVector3& angular) const {
        return centred ? origin - angular.cross(CentreToOrigin()) : origin;
    }
    btTransform pose = btTransform::getIdentity();
    btTransform posePrevious = btTransform::getIdentity();  // at the start of the last step
    btVector3 poseLinear{0, 0, 0};
    btVector3 poseAngular{0, 0, 0};
    uint32_t owner = 0;
    ProxyMotion motion = ProxyMotion::Static;
    bool trigger = false;
    bool inUse = false;
    bool awakeBeforeStep = false;
    bool boxStale = false;       // moved since Bullet last fitted its broadphase box
    bool refitListed = false;    // in State::refitBoxes
    uint8_t kinematicSaves = 0;  // steps whose kinematic save may still change it (State::savingKinematic)
    bool tracked = true;         // while out of the world, its poses still arrive and its velocity is kept
    float mass = 0.0f;
    int solverIterations = 0;      // the solver's passes over its island; 0 for the world's own
    float restBeforeSleep = 0.0f;  // seconds nearly still before it may sleep; 0 for the world's own
    int32_t dynamicIndex = -1;     // slot in State::dynamicProxies
    int32_t outIndex = -1;         // slot in State::outOfWorld, -1 while in Bullet's world
    int32_t placedIndex = -1;      // slot in State::placedProxies
    // The settings as last asked for, kept for a proxy built later: locks as bits (position x, y,
    // z, then rotation), gravity -1 while never set.
    uint8_t locks = 0;
    int8_t gravity = -1;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    std::vector<int32_t> joints;  // that hold it
    // Out of Bullet's world with its joints: parked, and not brought back since (see State::parked).
    bool IsOut() const { return outIndex >= 0; }
    // While out of the world, the kinematic velocity of the last step is worked out only when asked for:
    // from this placement to the one at that step, over its time.
    btTransform settleFrom = btTransform::getIdentity();
    btScalar settleStep = 0;
    bool velocityStale = false;

    // Bullet's own kinematic velocity, as the world would have kept it every step.
    void Settle() {
        if (!velocityStale) return;
        velocityStale = false;
        btVector3 linear;
        btVector3 angular;
        btTransformUtil::calculateVelocity(settleFrom, body->getInterpolationWorldTransform(), settleStep, linear, angular);
        body->setLinearVelocity(linear);
        body->setAngularVelocity(angular);
        body->setInterpolationLinearVelocity(linear);
        body->setInterpolationAngularVelocity(angular);
    }
    btVector3 LinearVelocity() {
        if (!body) return btVector3(0, 0, 0);  // born parked: at rest
        if (placed && motion == ProxyMotion::Kinematic) return poseLinear;
        Settle();
        return OriginVelocity(body->getLinearVelocity(), body->getAngularVelocity());
    }
    btVector3 AngularVelocity() {
        if (!body) return btVector3(0, 0, 0);
        if (placed && motion == ProxyMotion::Kinematic) return poseAngular;
        Settle();
        return body->getAngularVelocity();
    }
    // Bullet slows a body a step before it touches (speculative contacts), so the speed it
    // closed in at may be that of the step before.
    btVector3 velocityBeforeStep{0, 0, 0};
    btVector3 velocityBeforeLastStep{0, 0, 0};

    // The collider behind a contact or hit; childIndex is a compound child, or -1.
    uint32_t ColliderAt(int childIndex) const {
        if (parts.size() == 1) return parts[0].collider;
        if (childIndex < 0 || static_cast<size_t>(childIndex) >= parts.size()) return kNoCollider;
        return parts[static_cast<size_t>(childIndex)].collider;
    }
};

struct BulletJoint {
    // Made once both proxies are built and in the world, from the frames and limits kept here.
    std::unique_ptr<btConeTwistConstraint> constraint;
    JointFrames frames;
    ConeLimits limits;
    int32_t proxyA = -1;
    int32_t proxyB = -1;
    uint32_t generation = 1;
    bool inUse = false;
    bool collideConnected = false;
};

// Keeps pairs the pair filter rejects out of the broadphase, so Bullet never looks at them.
class BroadphaseFilter final : public btOverlapFilterCallback {
public:
    explicit BroadphaseFilter(const BulletSimulation::State& owner) : state(owner) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

private:
    const BulletSimulation::State& state;
};

struct BulletSimulation::State {
    explicit State(const PairFilter& pairFilter);
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    const BulletProxy& ProxyOf(const btCollisionObject* object) const {
        return proxies[static_cast<size_t>(object->getUserIndex())];
    }
    // Fits the broadphase boxes of proxies moved since the last step, for queries in between.
    void RefreshBoxes();
    // Parked proxies with a collider that a query on layerMask would see join the world for it;
    // they stay parked, and the next park pass takes them out again or lets them go.
    void ReturnForQuery(uint32_t layerMask, TriggerHits triggers);
    void ReturnToWorld(int32_t index);
    // Makes the Bullet side of a proxy born parked, as it would have been had it been made at
    // once and parked: out of the world, its joints with it.
    void Build(int32_t index);
    void BuildJoint(BulletJoint& joint);
    // A joint is out of Bullet's world while either of its proxies is: the solver must never meet
    // a body outside it.
    bool IsOut(const BulletJoint& joint) const {
        return (joint.proxyA >= 0 && proxies[static_cast<size_t>(joint.proxyA)].IsOut()) ||
               (joint.proxyB >= 0 && proxies[static_cast<size_t>(joint.proxyB)].IsOut());
    }
    // Something about the proxy changed (its pose, shape, broadphase proxy, motion or velocity):
    // the next step refits its box if it is awake, and saves its kinematic state at the next two
    // steps, the second for the standstill after the change.
    void NoteChanged(int32_t index);
    // Hands the world what the coming step may find changed (IndexedDynamicsWorld::TellChanges).
    void TellChanges();
    // The team side of a proxy entering the broadphase, from its colliders' filter entries.
    ProxySide SideOf(const btCollisionObject& object) const;

    const PairFilter& filter;
    btDefaultCollisionConfiguration configuration;
    SphereCapsuleCollision::CreateFunc sphereCapsule;
    SphereCapsuleCollision::CreateFunc capsuleSphere;  // swapped
    CapsuleBoxCollision::CreateFunc capsuleBox;
    CapsuleBoxCollision::CreateFunc boxCapsule;  // swapped
    PairDispatcher dispatcher;
    ProxyPairCache pairCache;  // before the broadphase, which uses it to the end
    SideBroadphase broadphase;
    IslandSolver solver;
    IndexedDynamicsWorld world;
    BroadphaseFilter broadphaseFilter;
    btEmptyShape emptyShape;
    // Slots up to handedOut have been in use; those after it are made ahead, with room for one
    // shape, and are handed out in order when no free slot is left.
    std::vector<BulletProxy> proxies;
    size_t handedOut = 0;
    std::vector<int32_t> freeProxies;
    std::vector<int32_t> dynamicProxies;
    // By proxy: parked by the physics system (SetParked), the one record of it. A parked proxy is
    // out of Bullet's world unless a query, a new shape or motion brought it back since; only
    // kinematic proxies park. Dense, since the system asks it of every body and joint it syncs.
    std::vector<uint8_t> parked;
    // By proxy: deaf (SetDeaf), kept in the world and the broadphase with its pairs, hearing nothing.
    std::vector<uint8_t> deaf;
    bool IsDeaf(const btCollisionObject* object) const {
        const int index = object->getUserIndex();
        return index >= 0 && deaf[static_cast<size_t>(index)] != 0;
    }
    size_t proxiesMade = 0;           // since the simulation began
    std::vector<int32_t> outOfWorld;  // proxies out of Bullet's world, each at its outIndex
    int trackedOut = 0;               // of those, the ones tracked
    std::vector<int32_t> staleBoxes;
    std::vector<int32_t> placedProxies;
    std::vector<int32_t> refitBoxes;
    std::vector<int32_t> savingKinematic;
    std::vector<BulletJoint> joints;
    std::vector<int32_t> freeJoints;
};

}  // namespace legion
