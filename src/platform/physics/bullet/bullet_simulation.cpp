#include "platform/physics/bullet/bullet_simulation.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet/bullet_convert.h"
#include "platform/physics/bullet/bullet_state.h"
#include "platform/core/object_heap.h"
#include "platform/physics/physics_pair_filter.h"
#include "platform/core/prefetch.h"
#include "platform/core/reserve_at_least.h"

namespace legion {

namespace {

void* BulletAllocate(size_t bytes, int alignment) { return ObjectHeap::Allocate(bytes, static_cast<size_t>(alignment)); }
void BulletRelease(void* block) { ObjectHeap::Release(block); }

// Bullet's bodies, shapes, pairs and trees live in the object heap (see there). Set as the
// program starts, so that nothing Bullet made with its own allocator is ever given back there.
[[maybe_unused]] const bool kBulletInObjectHeap = [] {
    btAlignedAllocSetCustomAligned(&BulletAllocate, &BulletRelease);
    return true;
}();

constexpr float kBoxMargin = 0.04f;
constexpr size_t kCompoundTreeAbove = 8;  // children; fewer are cheaper to test one by one

bool IsIdentityPlacement(const ShapePart& part) {
    return glm::dot(part.offset, part.offset) < 1e-12f && std::abs(std::abs(part.rotation.w) - 1.0f) < 1e-6f;
}

// A compound costs a walk over its children in every pair; one shape off the proxy's origin
// does without when no solver turns the proxy about its origin (dynamic bodies) and no joint
// holds it by that origin.
bool WantsPlaced(const BulletProxy& p, std::span<const ShapePart> parts, bool mayPlace = true) {
    return mayPlace && parts.size() == 1 && !IsIdentityPlacement(parts[0]) && p.motion != ProxyMotion::Dynamic &&
           p.joints.empty();
}

// The same for a dynamic body: it turns about the shape's centre instead.
bool WantsCentred(const BulletProxy& p, std::span<const ShapePart> parts, bool mayPlace = true) {
    return mayPlace && parts.size() == 1 && !IsIdentityPlacement(parts[0]) && p.motion == ProxyMotion::Dynamic &&
           p.joints.empty();
}

bool NeedsCompound(const BulletProxy& p, std::span<const ShapePart> parts) {
    return parts.size() > 1 ||
           (parts.size() == 1 && !IsIdentityPlacement(parts[0]) && !WantsPlaced(p, parts) && !WantsCentred(p, parts));
}

std::unique_ptr<btCollisionShape> MakeShape(const ScaledShape& shape) {
    switch (shape.kind) {
        case ColliderKind::Sphere: return std::make_unique<btSphereShape>(shape.radius);
        case ColliderKind::Box: {
            auto box = std::make_unique<btBoxShape>(ToBullet(shape.halfExtents));
            const float smallest = std::min({shape.halfExtents.x, shape.halfExtents.y, shape.halfExtents.z});
            box->setMargin(std::min(kBoxMargin, smallest * 0.5f));
            return box;
        }
        case ColliderKind::Capsule: {
            const float height = shape.halfHeight * 2.0f;
            switch (shape.axis) {
                case Axis::X: return std::make_unique<btCapsuleShapeX>(shape.radius, height);
                case Axis::Y: return std::make_unique<btCapsuleShape>(shape.radius, height);
                case Axis::Z: return std::make_unique<btCapsuleShapeZ>(shape.radius, height);
            }
            break;
        }
    }
    return std::make_unique<btSphereShape>(shape.radius);
}

bool SameShapes(const BulletProxy& p, std::span<const ShapePart> parts) {
    if (p.parts.size() != parts.size()) return false;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (p.parts[i].collider != parts[i].collider || !(p.parts[i].shape == parts[i].shape)) return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------- state

BulletSimulation::State::State(const PairFilter& pairFilter)
    : filter(pairFilter),
      dispatcher(&configuration, *this),
      broadphase(pairCache, [this](const btCollisionObject& object) { return SideOf(object); }),
      solver([this](const btCollisionObject& object) {
          return object.getUserIndex() >= 0 ? proxies[static_cast<size_t>(object.getUserIndex())].solverIterations : 0;
      }),
      world(&dispatcher, &broadphase, &solver, &configuration),
      broadphaseFilter(*this) {
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    world.getSolverInfo().m_minimumSolverBatchSize = 1;  // one island at a time (IslandSolver)
    world.SetRestTimes([this](const btRigidBody& body) {
        return body.getUserIndex() >= 0 ? proxies[static_cast<size_t>(body.getUserIndex())].restBeforeSleep : 0.0f;
    });
    pairCache.SetTriggers(dispatcher.Triggers());
    broadphase.ListPartnersWith(pairCache);
    capsuleSphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &sphereCapsule);
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &capsuleSphere);
    boxCapsule.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxCapsule);
    // Sleeping and static proxies keep their boxes until moved; moves refresh them at once.
    world.setForceUpdateAllAabbs(false);
    // What Bullet's own kinematic step would do, kept for when the velocity is asked for (Settle).
    world.DeferTriggerVelocities([this](btRigidBody& body, btScalar dt) {
        if (btFuzzyZero(dt) || body.getUserIndex() < 0) {
            body.saveKinematicState(dt);
            return;
        }
        BulletProxy& p = proxies[static_cast<size_t>(body.getUserIndex())];
        p.settleFrom = body.getInterpolationWorldTransform();
        body.getInterpolationWorldTransform() = body.getWorldTransform();  // as Bullet does: no new revision
        p.settleStep = dt;
        p.velocityStale = true;
    });
    world.getPairCache()->setOverlapFilterCallback(&broadphaseFilter);
    world.TellChanges();
}

void BulletSimulation::State::NoteChanged(int32_t index) {
    BulletProxy& p = proxies[static_cast<size_t>(index)];
    if (!p.refitListed) {
        p.refitListed = true;
        refitBoxes.push_back(index);
    }
    if (p.kinematicSaves == 0) savingKinematic.push_back(index);
    p.kinematicSaves = 2;
}

void BulletSimulation::State::TellChanges() {
    std::vector<int>& places = world.BoxesToRefit();
    for (int32_t index : refitBoxes) {
        BulletProxy& p = proxies[static_cast<size_t>(index)];
        p.refitListed = false;
        if (p.inUse && !p.IsOut() && p.body->getBroadphaseHandle()) places.push_back(p.body->getWorldArrayIndex());
    }
    refitBoxes.clear();
    // The solver moves the dynamic ones; the refit leaves out those asleep, as Bullet's does.
    for (int32_t index : dynamicProxies) places.push_back(proxies[static_cast<size_t>(index)].body->getWorldArrayIndex());
    std::vector<btRigidBody*>& save = world.KinematicToSave();
    size_t kept = 0;
    for (int32_t index : savingKinematic) {
        BulletProxy& p = proxies[static_cast<size_t>(index)];
        if (!p.inUse) {
            p.kinematicSaves = 0;  // a proxy made again is noted anew
            continue;
        }
        // One out of the world is left out, but the pose of a placed one is still settled.
        if (!p.IsOut()) save.push_back(p.body.get());
        if (--p.kinematicSaves > 0) savingKinematic[kept++] = index;
    }
    savingKinematic.resize(kept);
}

ProxySide BulletSimulation::State::SideOf(const btCollisionObject& object) const {
    ProxySide side{0, true, 0, 0, true};
    if (object.getUserIndex() < 0) return {};
    bool oneTeam = true;
    for (const ShapePart& part : ProxyOf(&object).parts) {
        const PairFilter::Entry& entry = filter.Get(part.collider);
        if (!entry.inUse) continue;  // pairs with nothing
        if (entry.teamKey == 0 || (side.team != 0 && entry.teamKey != side.team)) oneTeam = false;
        side.team = entry.teamKey;
        side.skipsOwnTeam = side.skipsOwnTeam && entry.skipsOwnTeam;
        side.layers |= 1u << entry.layer;
        side.meets |= filter.LayersMet(part.collider);
        side.passive = side.passive && filter.IsPassive(part.collider);
    }
    if (!oneTeam || side.team == 0) {
        side.team = 0;
        side.skipsOwnTeam = false;
    }
    return side;
}

BulletSimulation::State::~State() {
    for (BulletJoint& j : joints) {
        if (j.inUse && !IsOut(j)) world.removeConstraint(j.constraint.get());
    }
    for (BulletProxy& p : proxies) {
        if (p.inUse && !p.IsOut()) world.removeRigidBody(p.body.get());
    }
}

BulletSimulation::BulletSimulation(const PairFilter& filter) : state(std::make_unique<State>(filter)) {}

BulletSimulation::~BulletSimulation() = default;

size_t BulletSimulation::ProxyCount() const {
    return static_cast<size_t>(
        std::count_if(state->proxies.begin(), state->proxies.end(), [](const BulletProxy& p) { return p.inUse; }));
}

size_t BulletSimulation::ProxiesMade() const { return state->proxiesMade; }

size_t BulletSimulation::OutOfWorldCount() const { return state->outOfWorld.size(); }

bool BulletSimulation::IsBuilt(int32_t proxy) const { return state->proxies[static_cast<size_t>(proxy)].body != nullptr; }

bool BulletSimulation::IsParked(int32_t proxy) const { return state->parked[static_cast<size_t>(proxy)] != 0; }

bool BulletSimulation::AreJointBodiesParked(JointHandle handle) const {
    if (!IsJointAlive(handle)) return false;
    const BulletJoint& j = state->joints[static_cast<size_t>(handle.index)];
    return j.proxyB >= 0 && IsParked(j.proxyA) && IsParked(j.proxyB);
}

size_t BulletSimulation::TablePairCount() const { return state->dispatcher.Triggers().PairCount(); }

size_t BulletSimulation::CandidatePairCount() const { return static_cast<size_t>(state->pairCache.getNumOverlappingPairs()); }

void BulletSimulation::SetGravity(const glm::vec3& gravity) {
    const btVector3 g = ToBullet(gravity);
    state->world.setGravity(g);
    // The world only updates awake bodies; sleeping ones wake to fall the new way.
    for (int32_t index : state->dynamicProxies) {
        btRigidBody& body = *state->proxies[static_cast<size_t>(index)].body;
        if (body.getFlags() & BT_DISABLE_WORLD_GRAVITY) continue;
        body.setGravity(g);
        body.activate(true);
    }
}

// ---------------------------------------------------------------------------------- proxies

namespace {

btCollisionShape& RootShape(BulletProxy& p, btEmptyShape& empty) {
    if (p.compound) return *p.compound;
    if (!p.shapes.empty()) return *p.shapes.front();
    return empty;
}

// The collider of a proxy made of one, where the broadphase and the pair walk find it quickest.
void NoteSingleCollider(BulletProxy& p) {
    p.body->setUserIndex2(p.parts.size() == 1 ? static_cast<int>(p.parts[0].collider) : -1);
}

// The proxy's pose, the one before and its kinematic velocity, wherever they are kept.
struct PoseState {
    btTransform pose;
    btTransform previous;
    btVector3 linear;
    btVector3 angular;
};

PoseState TakePose(BulletProxy& p) {
    if (p.placed) return {p.pose, p.posePrevious, p.poseLinear, p.poseAngular};
    p.Settle();
    return {p.ProxyFrom(p.body->getWorldTransform()), p.ProxyFrom(p.body->getInterpolationWorldTransform()), p.LinearVelocity(),
            p.body->getAngularVelocity()};
}

void GivePose(BulletProxy& p, const PoseState& state) {
    if (p.placed) {
        p.pose = state.pose;
        p.posePrevious = state.previous;
        p.poseLinear = state.linear;
        p.poseAngular = state.angular;
        p.body->setWorldTransform(state.pose * p.placement);
        p.body->setInterpolationWorldTransform(state.previous * p.placement);
        return;
    }
    p.body->setWorldTransform(p.BodyFrom(state.pose));
    p.body->setInterpolationWorldTransform(p.BodyFrom(state.previous));
    const btVector3 linear = p.CentreVelocity(state.linear, state.angular);
    p.body->setLinearVelocity(linear);
    p.body->setAngularVelocity(state.angular);
    p.body->setInterpolationLinearVelocity(linear);
    p.body->setInterpolationAngularVelocity(state.angular);
    p.velocityStale = false;
}

// Bullet's shapes for the proxy's parts as they are.
void MakeShapes(BulletProxy& p, bool mayPlace = true) {
    const std::span<const ShapePart> parts = p.parts;
    p.shapes.clear();
    p.compound.reset();
    for (const ShapePart& part : parts) p.shapes.push_back(MakeShape(part.shape));
    p.placed = WantsPlaced(p, parts, mayPlace);
    p.centred = WantsCentred(p, parts, mayPlace);
    p.placement = p.placed || p.centred ? ToBullet(parts[0].offset, parts[0].rotation) : btTransform::getIdentity();
    if (parts.empty() || (parts.size() == 1 && (p.placed || p.centred || IsIdentityPlacement(parts[0])))) return;
    p.compound = std::make_unique<btCompoundShape>(parts.size() > kCompoundTreeAbove, static_cast<int>(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i) {
        p.compound->addChildShape(ToBullet(parts[i].offset, parts[i].rotation), p.shapes[i].get());
    }
}

void BuildShapes(BulletProxy& p, std::span<const ShapePart> parts, bool mayPlace = true) {
    p.parts.assign(parts.begin(), parts.end());
    MakeShapes(p, mayPlace);
}

// The thinnest a proxy's shapes get: a body moving further than that in a step could tunnel.
float Thickness(const BulletProxy& p) {
    float thinnest = 0.0f;
    for (const ShapePart& part : p.parts) {
        const ScaledShape& s = part.shape;
        const float t = s.kind == ColliderKind::Box ? std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z}) : s.radius;
        thinnest = thinnest == 0.0f ? t : std::min(thinnest, t);
    }
    return thinnest;
}

void ConfigureMotion(BulletProxy& p) {
    btRigidBody& body = *p.body;
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (p.motion == ProxyMotion::Dynamic) {
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        if (p.parts.empty()) {
            // No shape to measure: turn like a ball of half a metre.
            inertia.setValue(0.1f * p.mass, 0.1f * p.mass, 0.1f * p.mass);
        } else {
            body.getCollisionShape()->calculateLocalInertia(p.mass, inertia);
        }
        body.setMassProps(p.mass, inertia);
        // Sweep a step longer than half the body's thickness: that keeps thin, fast bodies (a
        // falling limb) from passing through things, and gives their impacts predictive contacts.
        // A fighter (radius 0.35, held at its height) is not swept at a battle's speeds.
        const float thickness = Thickness(p);
        body.setCcdMotionThreshold(thickness * 0.5f);
        body.setCcdSweptSphereRadius(thickness * 0.8f);
    } else {
        // Mass zero marks the body static; kinematic ones drop that mark again below.
        body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        flags |=
            p.motion == ProxyMotion::Kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        p.poseLinear.setZero();
        p.poseAngular.setZero();
    }
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
}

btVector3 FactorOf(unsigned frozenBits) {
    return btVector3(frozenBits & 1u ? 0.0f : 1.0f, frozenBits & 2u ? 0.0f : 1.0f, frozenBits & 4u ? 0.0f : 1.0f);
}

// The kept settings handed to Bullet's body (see BulletProxy::locks).
void ApplyLocks(BulletProxy& p) {
    btRigidBody& body = *p.body;
    body.setLinearFactor(FactorOf(p.locks));
    body.setAngularFactor(FactorOf(static_cast<unsigned>(p.locks) >> 3));
    body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
}

void ApplyGravity(BulletProxy& p, const btVector3& worldGravity) {
    if (p.gravity < 0) return;
    btRigidBody& body = *p.body;
    int flags = body.getFlags();
    if (p.gravity > 0) {
        flags &= ~BT_DISABLE_WORLD_GRAVITY;
        body.setGravity(worldGravity);
    } else {
        flags |= BT_DISABLE_WORLD_GRAVITY;
        body.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
    body.setFlags(flags);
    body.activate(true);
}

// Lists of proxies in which each proxy keeps its place (the member named): one joins at the end and
// leaves with the last one filling its place, as a search would have left the list.
void ListAt(BulletSimulation::State& s, std::vector<int32_t>& list, int32_t BulletProxy::*place, int32_t index) {
    s.proxies[static_cast<size_t>(index)].*place = static_cast<int32_t>(list.size());
    list.push_back(index);
}

void UnlistAt(BulletSimulation::State& s, std::vector<int32_t>& list, int32_t BulletProxy::*place, int32_t index) {
    BulletProxy& p = s.proxies[static_cast<size_t>(index)];
    if (p.*place < 0) return;
    const int32_t moved = list.back();
    list[static_cast<size_t>(p.*place)] = moved;
    s.proxies[static_cast<size_t>(moved)].*place = p.*place;
    list.pop_back();
    p.*place = -1;
}

void AddToWorld(BulletSimulation::State& s, int32_t index) {
    BulletProxy& p = s.proxies[static_cast<size_t>(index)];
    ConfigureMotion(p);
    s.world.addRigidBody(p.body.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    switch (p.motion) {
        case ProxyMotion::Static: break;  // the world puts static bodies to sleep
        case ProxyMotion::Kinematic:
            // Triggers and moving colliders must stay awake to be tested against sleeping bodies.
            p.body->forceActivationState(DISABLE_DEACTIVATION);
            break;
        case ProxyMotion::Dynamic:
            p.body->forceActivationState(ACTIVE_TAG);
            p.body->setDeactivationTime(0.0f);
            ListAt(s, s.dynamicProxies, &BulletProxy::dynamicIndex, index);
            break;
    }
    // Bullet fits a new broadphase proxy without its contact margin: the next refit widens it.
    s.NoteChanged(index);
}

void Unlist(std::vector<int32_t>& list, int32_t value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}

void RemoveFromWorld(BulletSimulation::State& s, int32_t index) {
    BulletProxy& p = s.proxies[static_cast<size_t>(index)];
    // Whatever comes next (a new motion, new shapes, the end) is decided in the world.
    if (p.IsOut()) s.ReturnToWorld(index);
    s.world.removeRigidBody(p.body.get());
    UnlistAt(s, s.dynamicProxies, &BulletProxy::dynamicIndex, index);
}

// Kept by place, as a search of the list at each new zone walked every soldier's capsule.
void ListPlaced(BulletSimulation::State& s, int32_t index) {
    const BulletProxy& p = s.proxies[static_cast<size_t>(index)];
    if (p.placed == (p.placedIndex >= 0)) return;
    if (p.placed) {
        ListAt(s, s.placedProxies, &BulletProxy::placedIndex, index);
    } else {
        UnlistAt(s, s.placedProxies, &BulletProxy::placedIndex, index);
    }
}

// New shapes for a proxy out of the world, keeping its pose and velocity.
void Reshape(BulletSimulation::State& s, int32_t index, std::span<const ShapePart> parts, bool mayPlace) {
    BulletProxy& p = s.proxies[static_cast<size_t>(index)];
    const bool wasPlaced = p.placed || p.centred;
    const PoseState pose = TakePose(p);
    // The old shapes live until the body no longer refers to them.
    std::vector<std::unique_ptr<btCollisionShape>> oldShapes = std::move(p.shapes);
    std::unique_ptr<btCompoundShape> oldCompound = std::move(p.compound);
    BuildShapes(p, parts, mayPlace);
    p.body->setCollisionShape(&RootShape(p, s.emptyShape));
    if (wasPlaced || p.placed || p.centred) GivePose(p, pose);
    ListPlaced(s, index);
    NoteSingleCollider(p);
}

// A trigger sphere given another radius (a detect zone's range, or its scale) keeps its proxy
// and its pairs: the shape is resized and its box fitted again, so that only the pairs the new
// box adds or leaves are found or dropped. Pairs with an algorithm are cleaned, as the algorithm
// may keep what it read of the shape; the trigger table reads the new radius into its row.
bool Resize(BulletSimulation::State& s, int32_t index, std::span<const ShapePart> parts) {
    BulletProxy& p = s.proxies[static_cast<size_t>(index)];
    if (!p.trigger || p.parts.size() != 1 || parts.size() != 1 || p.compound || p.placed || p.centred ||
        p.motion == ProxyMotion::Dynamic || p.parts[0].collider != parts[0].collider ||
        p.parts[0].shape.kind != ColliderKind::Sphere || parts[0].shape.kind != ColliderKind::Sphere ||
        !IsIdentityPlacement(parts[0])) {
        return false;
    }
    static_cast<btSphereShape&>(*p.shapes.front()).setUnscaledRadius(parts[0].shape.radius);
    p.parts.assign(parts.begin(), parts.end());
    if (btBroadphaseProxy* handle = p.body->getBroadphaseHandle()) {
        s.pairCache.CleanTestedPairs(handle, &s.dispatcher);
        s.dispatcher.Triggers().Reread(index, *p.body);
        s.world.updateSingleAabb(p.body.get());
    }
    s.NoteChanged(index);
    return true;
}

// Before a joint holds the proxy by its origin.
void Unplace(BulletSimulation::State& s, int32_t index) {
    BulletProxy& p = s.proxies[static_cast<size_t>(index)];
    if (!p.placed && !p.centred) return;
    RemoveFromWorld(s, index);
    const std::vector<ShapePart> parts = p.parts;
    Reshape(s, index, parts, false);
    AddToWorld(s, index);
}

}  // namespace

void BulletSimulation::State::Build(int32_t index) {
    BulletProxy& p = proxies[static_cast<size_t>(index)];
    if (p.body) return;
    // Its joints are listed already: one held by a joint gets a compound, as Unplace gives it.
    MakeShapes(p);
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &RootShape(p, emptyShape));
    info.m_startWorldTransform = p.BodyFrom(p.pose);
    p.body = std::make_unique<btRigidBody>(info);
    ListPlaced(*this, index);
    p.body->setUserIndex(index);
    NoteSingleCollider(p);
    ConfigureMotion(p);
    if (p.motion == ProxyMotion::Kinematic) p.body->forceActivationState(DISABLE_DEACTIVATION);
    ApplyLocks(p);
    ApplyGravity(p, world.getGravity());
    p.body->setDamping(p.linearDamping, p.angularDamping);
}

void BulletSimulation::State::BuildJoint(BulletJoint& j) {
    if (j.constraint) return;
    btRigidBody& bodyA = *proxies[static_cast<size_t>(j.proxyA)].body;
    const btTransform frameA = ToBullet(j.frames.positionA, j.frames.rotationA);
    if (j.proxyB >= 0) {
        btRigidBody& bodyB = *proxies[static_cast<size_t>(j.proxyB)].body;
        j.constraint =
            std::make_unique<btConeTwistConstraint>(bodyA, bodyB, frameA, ToBullet(j.frames.positionB, j.frames.rotationB));
    } else {
        j.constraint = std::make_unique<btConeTwistConstraint>(bodyA, frameA);
    }
    j.constraint->setLimit(j.limits.swingAboutZ, j.limits.swingAboutY, j.limits.twist);
}

void BulletSimulation::KeepRoom(size_t moreProxies) {
    State& s = *state;
    // The slots are made ahead only for what may come on, never for every collider and body slot
    // there is room for: a slot is hundreds of bytes (at 5,000 a side such a reserve held 120 MB
    // where the proxies in use took 41). A slot made ahead has room for one shape, as most
    // proxies have, so that handing it out in a steady frame allocates nothing.
    const size_t proxiesAtOnce = s.handedOut - s.freeProxies.size() + moreProxies;
    if (proxiesAtOnce > s.proxies.size()) {
        if (proxiesAtOnce > s.proxies.capacity()) s.proxies.reserve(std::max(proxiesAtOnce, 2 * s.proxies.capacity()));
        while (s.proxies.size() < proxiesAtOnce) {
            BulletProxy& made = s.proxies.emplace_back();
            made.parts.reserve(1);
            made.shapes.reserve(1);
        }
    }
    const size_t slots = s.proxies.capacity();
    for (std::vector<int32_t>* list : {&s.freeProxies, &s.dynamicProxies, &s.outOfWorld, &s.staleBoxes, &s.placedProxies,
                                       &s.refitBoxes, &s.savingKinematic}) {
        ReserveAtLeast(*list, slots);
    }
    ReserveAtLeast(s.parked, slots);
    ReserveAtLeast(s.deaf, slots);
    s.parked.resize(s.proxies.size(), 0);
    // Told of the changed proxies and every dynamic one, each at most once.
    ReserveAtLeast(s.world.BoxesToRefit(), 2 * slots);
    ReserveAtLeast(s.world.KinematicToSave(), slots);
    s.pairCache.KeepRoom(slots);
    s.broadphase.KeepRoom(slots);
    s.dispatcher.Triggers().KeepRoom(slots);
}

int32_t BulletSimulation::CreateProxy(const ProxySetup& setup, std::span<const ShapePart> parts) {
    State& s = *state;
    int32_t index;
    if (!s.freeProxies.empty()) {
        index = s.freeProxies.back();
        s.freeProxies.pop_back();
    } else {
        // In the order slots were first used, whether made ahead or now.
        index = static_cast<int32_t>(s.handedOut++);
        if (static_cast<size_t>(index) == s.proxies.size()) {
            const size_t before = s.proxies.capacity();
            s.proxies.emplace_back();
            // Only when more proxies live at once than KeepRoom was told of.
            if (s.proxies.capacity() != before) KeepRoom();
        }
    }
    s.parked.resize(s.proxies.size(), 0);
    s.parked[static_cast<size_t>(index)] = 0;
    s.deaf.resize(s.proxies.size(), 0);
    s.deaf[static_cast<size_t>(index)] = 0;
    ++s.proxiesMade;
    BulletProxy& p = s.proxies[static_cast<size_t>(index)];
    p.inUse = true;
    p.owner = setup.owner;
    p.motion = setup.motion;
    p.trigger = setup.trigger;
    p.mass = setup.mass;
    p.solverIterations = 0;
    p.restBeforeSleep = 0.0f;
    p.velocityBeforeStep.setZero();
    p.velocityBeforeLastStep.setZero();
    p.poseLinear.setZero();
    p.poseAngular.setZero();
    p.locks = 0;
    p.gravity = -1;
    p.linearDamping = 0.0f;
    p.angularDamping = 0.0f;
    const btTransform start = ToBullet(setup.position, setup.rotation);
    p.pose = start;
    p.posePrevious = start;
    p.parts.assign(parts.begin(), parts.end());
    if (setup.parked && setup.motion == ProxyMotion::Kinematic) {
        // Out of the world untracked from the start; Build makes the rest when it comes back.
        p.tracked = false;
        s.parked[static_cast<size_t>(index)] = 1;
        ListAt(s, s.outOfWorld, &BulletProxy::outIndex, index);
        return index;
    }
    s.Build(index);
    AddToWorld(s, index);
    return index;
}

void BulletSimulation::DestroyProxy(int32_t index) {
    State& s = *state;
    BulletProxy& p = s.proxies[static_cast<size_t>(index)];
    while (!p.joints.empty()) {
        const int32_t j = p.joints.back();
        DestroyJoint({j, s.joints[static_cast<size_t>(j)].generation});
    }
    if (p.body) {
        RemoveFromWorld(s, index);
    } else {
        UnlistAt(s, s.outOfWorld, &BulletProxy::outIndex, index);  // born parked, never built
    }
    p.body.reset();
    p.compound.reset();
    p.shapes.clear();
    p.parts.clear();
    UnlistAt(s, s.placedProxies, &BulletProxy::placedIndex, index);
    p.placed = false;
    p.centred = false;
    p.inUse = false;
    p.boxStale = false;
    s.parked[static_cast<size_t>(index)] = 0;
    s.deaf[static_cast<size_t>(index)] = 0;
    s.freeProxies.push_back(index);
}

void BulletSimulation::SetParts(int32_t index, std::span<const ShapePart> parts) {
    State& s = *state;
    BulletProxy& p = s.proxies[static_cast<size_t>(index)];
    if (!p.body) {
        p.parts.assign(parts.begin(), parts.end());  // shaped when it is built
        s.NoteChanged(index);
        return;
    }
    if (SameShapes(p, parts) && NeedsCompound(p, parts) == (p.compound != nullptr) && WantsPlaced(p, parts) == p.placed &&
        WantsCentred(p, parts) == p.centred) {
        if (p.compound) {
            for (size_t i = 0; i < parts.size(); ++i) {
                p.compound->updateChildTransform(static_cast<int>(i), ToBullet(parts[i].offset, parts[i].rotation),
                                                 i + 1 == parts.size());
            }
            if (!p.IsOut()) s.world.updateSingleAabb(p.body.get());
        }
        if (p.placed || p.centred) {
            const PoseState pose = TakePose(p);
            p.placement = ToBullet(parts[0].offset, parts[0].rotation);
            GivePose(p, pose);
            if (!p.IsOut()) s.world.updateSingleAabb(p.body.get());
        }
        p.parts.assign(parts.begin(), parts.end());
        s.NoteChanged(index);
        return;
    }
    if (Resize(s, index, parts)) return;
    RemoveFromWorld(s, index);
    Reshape(s, index, parts, true);
    AddToWorld(s, index);
}

void BulletSimulation::SetMotion(int32_t index, ProxyMotion motion, float mass) {
    State& s = *state;
    BulletProxy& p = s.proxies[static_cast<size_t>(index)];
    if (p.motion == motion && p.mass == mass) return;
    RemoveFromWorld(s, index);
    p.motion = motion;
    p.mass = mass;
    if (motion != ProxyMotion::Kinematic) s.parked[static_cast<size_t>(index)] = 0;  // only kinematic proxies park
    if (p.placed != WantsPlaced(p, p.parts) || p.centred != WantsCentred(p, p.parts)) {
        const std::vector<ShapePart> parts = p.parts;
        Reshape(s, index, parts, true);
    }
    AddToWorld(s, index);
}

void BulletSimulation::SetPose(int32_t index, const glm::vec3& position, const glm::quat& rotation) {
    State& s = *state;
    s.Build(index);
    BulletProxy& p = s.proxies[static_cast<size_t>(index)];
    const btTransform pose = ToBullet(position, rotation);
    if (p.placed) {
        p.pose = pose;
        if (p.motion != ProxyMotion::Kinematic) p.posePrevious = pose;
    }
    const btTransform t = p.BodyFrom(pose);
    p.body->setWorldTransform(t);
    // Kinematic bodies keep their last placement, to take their velocity from the way travelled.
    if (p.motion != ProxyMotion::Kinematic) p.body->setInterpolationWorldTransform(t);
    if (p.motion == ProxyMotion::Dynamic) p.body->activate(true);
    // The step refits the boxes of the awake ones (NoteChanged); queries before it refit these
    // first, and the step the sleeping ones.
    if (!p.boxStale) {
        p.boxStale = true;
        s.staleBoxes.push_back(index);
    }
    s.NoteChanged(index);
}

void BulletSimulation::PlaceAt(int32_t index, const glm::vec3& position, const glm::quat& rotation) {
    BulletProxy& born = state->proxies[static_cast<size_t>(index)];
    if (!born.body) {
        // Built where it is put, at rest.
        born.pose = ToBullet(position, rotation);
        born.posePrevious = born.pose;
        state->NoteChanged(index);
        return;
    }
    SetPose(index, position, rotation);
    // The way travelled starts here.
    BulletProxy& p = state->proxies[static_cast<size_t>(index)];
    const btVector3 still(0.0f, 0.0f, 0.0f);
    if (p.placed) {
        p.posePrevious = p.pose;
        p.poseLinear = still;
        p.poseAngular = still;
    }
    p.body->setInterpolationWorldTransform(p.body->getWorldTransform());
    p.body->setLinearVelocity(still);
    p.body->setAngularVelocity(still);
    p.body->setInterpolationLinearVelocity(still);
    p.body->setInterpolationAngularVelocity(still);
    p.velocityStale = false;
}

void BulletSimulation::State::RefreshBoxes() {
    for (int32_t index : staleBoxes) {
        BulletProxy& p = proxies[static_cast<size_t>(index)];
        if (!p.inUse || !p.boxStale) continue;
        p.boxStale = false;
        // A proxy out of the world has no box; it is fitted anew when it comes back.
        if (!p.IsOut()) world.updateSingleAabb(p.body.get());
    }
    staleBoxes.clear();
}

void BulletSimulation::SetParked(int32_t index, bool parked, bool tracked) {
    State& s = *state;
    BulletProxy& p = s.proxies[static_cast<size_t>(index)];
    if (p.motion != ProxyMotion::Kinematic) parked = false;
    if (tracked) s.Build(index);  // its poses arrive: Bullet's body keeps them
    s.parked[static_cast<size_t>(index)] = parked ? 1 : 0;
    const int counted = p.IsOut() && p.tracked ? 1 : 0;
    p.tracked = tracked;
    if (p.IsOut() == parked) {
        s.trackedOut += (p.IsOut() && p.tracked ? 1 : 0) - counted;
        return;
    }
    if (!parked) {
        s.trackedOut += (p.tracked ? 1 : 0) - counted;  // ReturnToWorld uncounts it by the flag as it is now
        s.ReturnToWorld(index);
        return;
    }
    for (int32_t j : p.joints) {
        BulletJoint& joint = s.joints[static_cast<size_t>(j)];
        if (s.IsOut(joint)) continue;  // the other proxy is out already
        s.world.removeConstraint(joint.constraint.get());
    }
    s.world.removeRigidBody(p.body.get());
    p.boxStale = false;
    ListAt(s, s.outOfWorld, &BulletProxy::outIndex, index);
    if (p.tracked) ++s.trackedOut;
}

void BulletSimulation::State::ReturnToWorld(int32_t index) {
    BulletProxy& p = proxies[static_cast<size_t>(index)];
    if (!p.IsOut()) return;
    Build(index);
    p.Settle();
    if (p.tracked) --trackedOut;
    UnlistAt(*this, outOfWorld, &BulletProxy::outIndex, index);
    // Adding fits the broadphase box to the pose it tracked meanwhile.
    world.addRigidBody(p.body.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    NoteChanged(index);
    for (int32_t j : p.joints) {
        BulletJoint& joint = joints[static_cast<size_t>(j)];
        if (IsOut(joint)) continue;  // the other proxy is still out
        BuildJoint(joint);
        world.addConstraint(joint.constraint.get(), !joint.collideConnected);
    }
}

void BulletSimulation::State::ReturnForQuery(uint32_t layerMask, TriggerHits triggers) {
    for (size_t i = outOfWorld.size(); i-- > 0;) {
        const int32_t index = outOfWorld[i];
        const BulletProxy& p = proxies[static_cast<size_t>(index)];
        const bool seen = std::any_of(p.parts.begin(), p.parts.end(), [&](const ShapePart& part) {
            return filter.MatchesQuery(part.collider, layerMask, triggers);
        });
        if (seen) ReturnToWorld(index);
    }
}

void BulletSimulation::SetDeaf(int32_t index, bool deaf) {
    State& s = *state;
    uint8_t& mark = s.deaf[static_cast<size_t>(index)];
    if ((mark != 0) == deaf) return;
    mark = deaf ? 1 : 0;
    BulletProxy& p = s.proxies[static_cast<size_t>(index)];
    s.dispatcher.Triggers().SetDeaf(index, deaf);
    // The trigger table's pairs fall silent by their row; the others lose what they touched.
    if (btBroadphaseProxy* handle = p.body->getBroadphaseHandle(); deaf && handle) {
        s.pairCache.CleanTestedPairs(handle, &s.dispatcher);
    }
}

bool BulletSimulation::IsDeaf(int32_t proxy) const { return state->deaf[static_cast<size_t>(proxy)] != 0; }

void BulletSimulation::Refilter(int32_t index) {
    State& s = *state;
    BulletProxy& p = s.proxies[static_cast<size_t>(index)];
    if (p.IsOut()) return;
    s.world.refreshBroadphaseProxy(p.body.get());
    s.NoteChanged(index);
}

void BulletSimulation::RefilterAll() {
    State& s = *state;
    for (size_t i = 0; i < s.proxies.size(); ++i) {
        BulletProxy& p = s.proxies[i];
        if (!p.inUse || p.IsOut()) continue;
        s.world.refreshBroadphaseProxy(p.body.get());
        s.NoteChanged(static_cast<int32_t>(i));
    }
}

// ---------------------------------------------------------------------------------- dynamics

// A proxy not built yet keeps the settings for Build.
void BulletSimulation::SetLocks(int32_t index, const glm::bvec3& position, const glm::bvec3& rotation) {
    BulletProxy& p = state->proxies[static_cast<size_t>(index)];
    auto bits = [](const glm::bvec3& frozen) { return (frozen.x ? 1u : 0u) | (frozen.y ? 2u : 0u) | (frozen.z ? 4u : 0u); };
    p.locks = static_cast<uint8_t>(bits(position) | bits(rotation) << 3);
    if (p.body) ApplyLocks(p);
}

void BulletSimulation::SetGravityEnabled(int32_t index, bool enabled) {
    BulletProxy& p = state->proxies[static_cast<size_t>(index)];
    p.gravity = enabled ? 1 : 0;
    if (p.body) ApplyGravity(p, state->world.getGravity());
}

void BulletSimulation::SetDamping(int32_t index, float linear, float angular) {
    BulletProxy& p = state->proxies[static_cast<size_t>(index)];
    p.linearDamping = linear;
    p.angularDamping = angular;
    if (p.body) p.body->setDamping(linear, angular);
}

void BulletSimulation::SetSolverIterations(int32_t index, int iterations) {
    state->proxies[static_cast<size_t>(index)].solverIterations = iterations;
}

void BulletSimulation::SetRestBeforeSleep(int32_t index, float seconds) {
    state->proxies[static_cast<size_t>(index)].restBeforeSleep = seconds;
}

glm::vec3 BulletSimulation::LinearVelocity(int32_t index) const {
    return ToGlm(state->proxies[static_cast<size_t>(index)].LinearVelocity());
}

glm::vec3 BulletSimulation::AngularVelocity(int32_t index) const {
    return ToGlm(state->proxies[static_cast<size_t>(index)].AngularVelocity());
}

void BulletSimulation::SetLinearVelocity(int32_t index, const glm::vec3& velocity) {
    state->Build(index);
    BulletProxy& p = state->proxies[static_cast<size_t>(index)];
    p.Settle();
    btRigidBody& body = *p.body;
    body.setLinearVelocity(p.CentreVelocity(ToBullet(velocity), body.getAngularVelocity()) * body.getLinearFactor());
    if (p.placed) p.poseLinear = body.getLinearVelocity();
    body.activate(true);
    state->NoteChanged(index);
}

void BulletSimulation::SetAngularVelocity(int32_t index, const glm::vec3& velocity) {
    state->Build(index);
    BulletProxy& p = state->proxies[static_cast<size_t>(index)];
    p.Settle();
    btRigidBody& body = *p.body;
    // A centred body's origin keeps its speed through the new turn.
    const btVector3 origin = p.OriginVelocity(body.getLinearVelocity(), body.getAngularVelocity());
    body.setAngularVelocity(ToBullet(velocity) * body.getAngularFactor());
    if (p.centred) body.setLinearVelocity(p.CentreVelocity(origin, body.getAngularVelocity()) * body.getLinearFactor());
    if (p.placed) p.poseAngular = body.getAngularVelocity();
    body.activate(true);
    state->NoteChanged(index);
}

void BulletSimulation::AddForce(int32_t index, ForceKind kind, const glm::vec3& linear, const glm::vec3& angular) {
    BulletProxy& p = state->proxies[static_cast<size_t>(index)];
    if (p.motion != ProxyMotion::Dynamic) return;
    btRigidBody& body = *p.body;
    const btVector3 f = ToBullet(linear);
    const btVector3 t = ToBullet(angular);
    switch (kind) {
        case ForceKind::Continuous:
            body.applyCentralForce(f);
            body.applyTorque(t);
            break;
        case ForceKind::Acceleration: {
            body.applyCentralForce(f * p.mass);
            // Axes the body cannot turn about have no inertia to scale by.
            const btVector3 inverse = body.getInvInertiaDiagLocal();
            const btVector3 diagonal(inverse.x() > 0.0f ? 1.0f / inverse.x() : 0.0f,
                                     inverse.y() > 0.0f ? 1.0f / inverse.y() : 0.0f,
                                     inverse.z() > 0.0f ? 1.0f / inverse.z() : 0.0f);
            const btMatrix3x3& turn = body.getWorldTransform().getBasis();
            body.applyTorque(turn.scaled(diagonal) * turn.transpose() * t);
            break;
        }
        case ForceKind::Impulse:
            body.applyCentralImpulse(f);
            body.applyTorqueImpulse(t);
            break;
        case ForceKind::VelocityChange:
            body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
            body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
            break;
    }
    body.activate(true);
}

bool BulletSimulation::IsSleeping(int32_t index) const {
    const BulletProxy& p = state->proxies[static_cast<size_t>(index)];
    return p.body && p.body->getActivationState() == ISLAND_SLEEPING;
}

// ---------------------------------------------------------------------------------- joints

JointHandle BulletSimulation::CreateConeTwist(int32_t a, int32_t b, const JointFrames& frames, const ConeLimits& limits,
                                              bool collideConnected) {
    State& s = *state;
    int32_t index;
    if (!s.freeJoints.empty()) {
        index = s.freeJoints.back();
        s.freeJoints.pop_back();
    } else {
        index = static_cast<int32_t>(s.joints.size());
        s.joints.emplace_back();
        ReserveAtLeast(s.freeJoints, s.joints.capacity());
    }
    Unplace(s, a);
    if (b >= 0) Unplace(s, b);
    BulletJoint& j = s.joints[static_cast<size_t>(index)];
    j.frames = frames;
    j.limits = limits;
    j.proxyA = a;
    j.proxyB = b;
    // Between proxies born parked, Bullet's constraint waits until both are in the world.
    if (s.proxies[static_cast<size_t>(a)].body && (b < 0 || s.proxies[static_cast<size_t>(b)].body)) s.BuildJoint(j);
    j.inUse = true;
    j.collideConnected = collideConnected;
    s.proxies[static_cast<size_t>(a)].joints.push_back(index);
    if (b >= 0) s.proxies[static_cast<size_t>(b)].joints.push_back(index);
    // Bullet's solver must never meet a body outside its world.
    if (!s.IsOut(j)) s.world.addConstraint(j.constraint.get(), !collideConnected);
    return {index, j.generation};
}

void BulletSimulation::SetConeLimits(JointHandle handle, const ConeLimits& limits) {
    if (!IsJointAlive(handle)) return;
    BulletJoint& j = state->joints[static_cast<size_t>(handle.index)];
    j.limits = limits;
    if (!j.constraint) return;
    btConeTwistConstraint& c = *j.constraint;
    c.setLimit(limits.swingAboutZ, limits.swingAboutY, limits.twist);
    c.getRigidBodyA().activate(true);
    c.getRigidBodyB().activate(true);
}

void BulletSimulation::DestroyJoint(JointHandle handle) {
    if (!IsJointAlive(handle)) return;
    State& s = *state;
    BulletJoint& j = s.joints[static_cast<size_t>(handle.index)];
    if (!s.IsOut(j)) s.world.removeConstraint(j.constraint.get());
    Unlist(s.proxies[static_cast<size_t>(j.proxyA)].joints, handle.index);
    if (j.proxyB >= 0) Unlist(s.proxies[static_cast<size_t>(j.proxyB)].joints, handle.index);
    j.constraint.reset();
    j.inUse = false;
    ++j.generation;
    s.freeJoints.push_back(handle.index);
}

bool BulletSimulation::IsJointAlive(JointHandle handle) const {
    if (handle.index < 0 || static_cast<size_t>(handle.index) >= state->joints.size()) return false;
    const BulletJoint& j = state->joints[static_cast<size_t>(handle.index)];
    return j.inUse && j.generation == handle.generation;
}

// ---------------------------------------------------------------------------------- stepping

namespace {

void SettlePlacedPose(BulletProxy& p, float dt) {
    if (p.motion != ProxyMotion::Kinematic) return;
    btTransformUtil::calculateVelocity(p.posePrevious, p.pose, dt, p.poseLinear, p.poseAngular);
    p.posePrevious = p.pose;
}

}  // namespace

void BulletSimulation::Step(float dt) {
    State& s = *state;
    for (int32_t index : s.staleBoxes) {
        BulletProxy& p = s.proxies[static_cast<size_t>(index)];
        if (p.inUse && p.boxStale && !p.IsOut() && !p.body->isActive()) s.world.updateSingleAabb(p.body.get());
        p.boxStale = false;
    }
    s.staleBoxes.clear();
    // What the world does for its own kinematic bodies at the start of a step, keeping what it
    // needs for their velocity from the way travelled, so that one that comes back or turns
    // dynamic keeps it.
    if (!btFuzzyZero(dt)) {
        // Most proxies out of the world are not tracked (every living soldier's bones): the walk over
        // them all is left out when none is.
        const size_t walked = s.trackedOut > 0 ? s.outOfWorld.size() : 0;
        for (size_t k = 0; k < walked; ++k) {
            BulletProxy& p = s.proxies[static_cast<size_t>(s.outOfWorld[k])];
            if (!p.tracked) continue;
            p.settleFrom = p.body->getInterpolationWorldTransform();
            p.body->setInterpolationWorldTransform(p.body->getWorldTransform());
            p.settleStep = dt;
            p.velocityStale = true;
        }
        // As the world does for the body, for the pose of a proxy whose shape sits off it; as
        // with the body's own (TellChanges), a step as long as the last leaves out the
        // proxies that stood still since the step after their last change.
        if (dt == s.world.LastStepLength()) {
            for (int32_t index : s.savingKinematic) {
                BulletProxy& p = s.proxies[static_cast<size_t>(index)];
                if (p.inUse && p.placed && p.kinematicSaves > 0) SettlePlacedPose(p, dt);
            }
        } else {
            // The proxies lie far apart in their list: each is asked for some entries ahead.
            constexpr size_t kAhead = 8;
            const std::vector<int32_t>& placed = s.placedProxies;
            for (size_t k = 0; k < placed.size(); ++k) {
                if (k + kAhead < placed.size()) {
                    const BulletProxy& next = s.proxies[static_cast<size_t>(placed[k + kAhead])];
                    const char* from = reinterpret_cast<const char*>(&next.pose);
                    PrefetchBytes(from, static_cast<size_t>(reinterpret_cast<const char*>(&next.motion) - from) + 1);
                }
                SettlePlacedPose(s.proxies[static_cast<size_t>(placed[k])], dt);
            }
        }
    }
    for (int32_t index : s.dynamicProxies) {
        BulletProxy& p = s.proxies[static_cast<size_t>(index)];
        p.awakeBeforeStep = p.body->isActive();
        p.velocityBeforeLastStep = p.velocityBeforeStep;
        p.velocityBeforeStep = p.body->getLinearVelocity();
    }
    // A step of no length runs neither the refit nor the saves: what was noted waits for the next.
    if (!btFuzzyZero(dt)) s.TellChanges();
    // No substeps: the engine already steps by its fixed time.
    s.broadphase.SetSweepsSolidOnly(true);
    s.world.stepSimulation(dt, 0);
    s.broadphase.SetSweepsSolidOnly(false);
}

void BulletSimulation::CollectMovedBodies(std::vector<BodyPose>& out) const {
    const State& s = *state;
    for (int32_t index : s.dynamicProxies) {
        const BulletProxy& p = s.proxies[static_cast<size_t>(index)];
        // A body that fell asleep in this step still moved in it.
        if (!p.awakeBeforeStep && !p.body->isActive()) continue;
        const btTransform t = p.ProxyFrom(p.body->getWorldTransform());
        out.push_back({p.owner, ToGlm(t.getOrigin()), ToGlm(t.getRotation())});
    }
}

}  // namespace legion
