#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/physics_pair_tracker.h"
#include "platform/physics/physics_shape.h"
#include "platform/physics/physics_types.h"

namespace legion {

class PairFilter;

inline constexpr uint32_t kNoCollider = 0xFFFFFFFFu;

enum class ProxyMotion : uint8_t { Static, Kinematic, Dynamic };

// One collider's shape inside a proxy, placed in the proxy's frame.
struct ShapePart {
    uint32_t collider = kNoCollider;
    ScaledShape shape;
    glm::vec3 offset{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct ProxySetup {
    uint32_t owner = 0;  // handed back with the poses of moved bodies
    ProxyMotion motion = ProxyMotion::Static;
    bool trigger = false;
    float mass = 0.0f;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // A kinematic proxy made parked and untracked, as SetParked would leave it: Bullet's body,
    // shapes and joints are made only when it first comes back into the world.
    bool parked = false;
};

struct BodyPose {
    uint32_t owner = 0;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct RawHit {
    uint32_t collider = kNoCollider;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float fraction = 1.0f;  // of the way from the cast's start to its end
};

struct JointHandle {
    int32_t index = -1;
    uint32_t generation = 0;
};

// A joint's frame in each body's frame; the frames' x axes are the twist axis.
struct JointFrames {
    glm::vec3 positionA{0.0f};
    glm::quat rotationA{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 positionB{0.0f};
    glm::quat rotationB{1.0f, 0.0f, 0.0f, 0.0f};
};

// Radians.
struct ConeLimits {
    float swingAboutY = 0.0f;
    float swingAboutZ = 0.0f;
    float twist = 0.0f;

    bool operator==(const ConeLimits&) const = default;
};

// The simulation, on Bullet. A proxy is one rigid body built from the shapes of one or more
// colliders; the world names proxies, colliders and owners by plain indices and maps them to
// components itself. The pair filter decides which colliders may touch.
class BulletSimulation {
public:
    explicit BulletSimulation(const PairFilter& filter);
    ~BulletSimulation();
    BulletSimulation(const BulletSimulation&) = delete;
    BulletSimulation& operator=(const BulletSimulation&) = delete;

    void SetGravity(const glm::vec3& gravity);

    // Slots made ahead for the proxies alive now and as many more (colliders and bodies switched
    // off, which may come on), and room in every per-proxy list and in the pair lists for all of
    // them, taken when a collider, body or proxy is created, so that making a proxy in a steady
    // frame (a collider switched back on) allocates nothing.
    void KeepRoom(size_t moreProxies = 0);
    int32_t CreateProxy(const ProxySetup& setup, std::span<const ShapePart> parts);
    void DestroyProxy(int32_t proxy);  // with the joints that hold it
    // New shapes, or the same shapes placed anew.
    void SetParts(int32_t proxy, std::span<const ShapePart> parts);
    void SetMotion(int32_t proxy, ProxyMotion motion, float mass);
    // Kinematic proxies travel there in the next step; the others are put there.
    void SetPose(int32_t proxy, const glm::vec3& position, const glm::quat& rotation);
    // Puts the proxy there with no way travelled: at rest, whatever it was moving at.
    void PlaceAt(int32_t proxy, const glm::vec3& position, const glm::quat& rotation);
    // Parking is the physics system's word that nothing can touch the proxy: it leaves Bullet's
    // world with its joints. A tracked one keeps getting its poses and keeping its velocity, so
    // that it comes back as it would have been; an untracked one gets no poses while parked and
    // comes back through PlaceAt, so the step keeps nothing for its velocity. Only kinematic
    // proxies park. A query that could see a parked proxy, and a change of its motion or shape,
    // bring it back into the world; it stays parked (a turn to another motion excepted) until
    // the system says again, so the system reads its word back here rather than keeping it.
    void SetParked(int32_t proxy, bool parked, bool tracked = true);
    bool IsParked(int32_t proxy) const;
    // Whether the joint holds two proxies that are both parked (and so is out of the solver).
    bool AreJointBodiesParked(JointHandle joint) const;
    // A deaf proxy stays in Bullet's world and in the broadphase with its pairs, and hears
    // nothing: none of its pairs is tested or touching, no query sees it, and its box stays
    // where it was while nothing poses it. A zone switched off or shrunk to nothing goes deaf
    // rather than leaving the world to enter it again with its hundreds of pairs; once it hears
    // again, its pairs are judged as those of a new proxy would be.
    void SetDeaf(int32_t proxy, bool deaf);
    bool IsDeaf(int32_t proxy) const;
    // Asks the pair filter again about every pair the proxy is in.
    void Refilter(int32_t proxy);
    void RefilterAll();

    void SetLocks(int32_t proxy, const glm::bvec3& position, const glm::bvec3& rotation);
    void SetGravityEnabled(int32_t proxy, bool enabled);
    void SetDamping(int32_t proxy, float linear, float angular);
    // The solver's passes over the proxy's island, the most its bodies ask for; 0 for the world's.
    void SetSolverIterations(int32_t proxy, int iterations);
    // Seconds nearly still before the proxy may sleep; 0 for the world's own.
    void SetRestBeforeSleep(int32_t proxy, float seconds);
    glm::vec3 LinearVelocity(int32_t proxy) const;
    glm::vec3 AngularVelocity(int32_t proxy) const;
    void SetLinearVelocity(int32_t proxy, const glm::vec3& velocity);
    void SetAngularVelocity(int32_t proxy, const glm::vec3& velocity);
    void AddForce(int32_t proxy, ForceKind kind, const glm::vec3& linear, const glm::vec3& angular);
    bool IsSleeping(int32_t proxy) const;

    // b < 0 holds a to the world.
    JointHandle CreateConeTwist(int32_t a, int32_t b, const JointFrames& frames, const ConeLimits& limits,
                                bool collideConnected);
    void SetConeLimits(JointHandle joint, const ConeLimits& limits);
    void DestroyJoint(JointHandle joint);
    bool IsJointAlive(JointHandle joint) const;

    void Step(float dt);
    // Appends every pair of colliders with a point at zero distance or closer.
    void CollectTouching(std::vector<TouchingPair>& out) const;
    // The points of a touching pair, seen from own, until the next step.
    void DescribeContact(uint32_t manifold, uint32_t own, uint32_t other, Contact& out) const;
    // Appends the dynamic bodies that moved in the last step.
    void CollectMovedBodies(std::vector<BodyPose>& out) const;

    bool CastRay(const glm::vec3& from, const glm::vec3& to, uint32_t layerMask, TriggerHits triggers, RawHit& hit) const;
    // Colliders that already overlap the sphere at from are passed over.
    bool CastSphere(const glm::vec3& from, const glm::vec3& to, float radius, uint32_t layerMask, TriggerHits triggers,
                    RawHit& hit) const;
    // Appends each collider overlapping the sphere once.
    void FindSphereOverlaps(const glm::vec3& center, float radius, uint32_t layerMask, TriggerHits triggers,
                            std::vector<uint32_t>& colliders) const;

    size_t ProxyCount() const;
    // Every proxy made since the simulation began (tests: a zone switched off and on keeps its own).
    size_t ProxiesMade() const;
    // Parked proxies not brought back since: the count rises only when the system parks one or
    // makes one parked.
    size_t OutOfWorldCount() const;
    // Whether Bullet's body of the proxy exists: one made parked has none until it first comes back.
    bool IsBuilt(int32_t proxy) const;
    size_t CandidatePairCount() const;
    size_t TablePairCount() const;

    struct State;

private:
    std::unique_ptr<State> state;
};

}  // namespace legion
