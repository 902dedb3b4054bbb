#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/engine_module.h"
#include "platform/physics/physics_layers.h"
#include "platform/physics/physics_pair_filter.h"
#include "platform/physics/physics_pair_tracker.h"
#include "platform/physics/physics_shape.h"
#include "platform/physics/physics_types.h"
#include "platform/core/ref.h"

namespace legion {

class BulletSimulation;
class Collider;
class Component;
class ConeTwistJoint;
class PhysicsBody;
class SceneObject;
class Transform;
struct BodyPose;
struct ShapePart;

// The physics of every scene: colliders, bodies and joints, stepped on Bullet. Before each step
// it hands the simulation what moved or changed since the last one (transform versions, fields,
// layers); after it, it reports the pairs of colliders that began or stopped touching to the
// components of both colliders' objects, then writes dynamic bodies back to their transforms.
// Queries see the scene as it is at the moment they are asked.
class PhysicsSystem final : public EngineModule {
public:
    struct StepTimings {
        double syncSeconds = 0.0;      // changes handed to the simulation
        double simulateSeconds = 0.0;  // Bullet's own step
        double pairSeconds = 0.0;      // touching pairs gathered and compared with the last step's
        double eventSeconds = 0.0;     // trigger and contact hooks, with the time the hooks take
        double pullSeconds = 0.0;      // dynamic bodies written back
        // Components whose settings (a body's mass, damping and locks; a collider's shape,
        // trigger mark and team) the last sync read: only those whose setters or hooks
        // told of a change.
        size_t settingReads = 0;
        size_t touchingPairs = 0;
        size_t parkedProxyCount = 0;  // kinematic ones out of the broadphase: nothing can touch them
        size_t entered = 0;
        size_t exited = 0;
    };

    PhysicsSystem();
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    PhysicsLayers& Layers() { return layers; }
    const PhysicsLayers& Layers() const { return layers; }

    const glm::vec3& Gravity() const { return gravity; }
    void SetGravity(const glm::vec3& value);

    // Two colliders that never touch each other, whatever their layers; from the next step.
    void SetPairIgnored(Collider& a, Collider& b, bool ignored = true);
    bool IsPairIgnored(const Collider& a, const Collider& b) const;

    // The team key (see Collider) of a side named by text: one key per distinct text, never 0,
    // the same for the system's whole life. The empty text is a side like any other.
    uint32_t TeamKeyOf(const std::string& team);

    // The first collider on the layers of layerMask within maxDistance along direction.
    bool CastRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask, CastHit& hit,
                 TriggerHits triggers = TriggerHits::Include);
    // As CastRay, for a sphere swept along direction. Colliders that the sphere already
    // overlaps where it starts are not reported.
    bool CastSphere(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                    CastHit& hit, TriggerHits triggers = TriggerHits::Include);
    // Replaces out with the colliders on the layers of layerMask that overlap the sphere.
    size_t FindSphereOverlaps(const glm::vec3& center, float radius, uint32_t layerMask, std::vector<Ref<Collider>>& out,
                              TriggerHits triggers = TriggerHits::Include);

    const StepTimings& LastStepTimings() const { return timings; }
    size_t TouchingPairCount() const { return tracker.Current().size(); }
    // Whether the two touched after the last step (as their entries and exits tell).
    bool AreTouching(const Collider& a, const Collider& b) const;
    // Pairs whose boxes overlap and that the simulation keeps and tests each step.
    size_t CandidatePairCount() const;
    // Of those, the trigger pairs judged on the simulation's own table: a sphere zone over
    // capsules that no solver moves (see TriggerPairTable).
    size_t TablePairCount() const;
    // Whether the simulation holds Bullet's side of the body: a kinematic body made where nothing
    // can touch it (a living soldier's ragdoll bone) gets it only when it first comes back.
    bool IsBuilt(const PhysicsBody& b) const;
    // Proxies the simulation has made since it began: a collider switched off and on, or shrunk
    // to nothing and grown back, keeps its own.
    size_t ProxiesMade() const;
    // Called by SceneObject::SetLayer. The colliders of a parked body are not read while it is
    // parked; a layer may make one touchable, so after this every collider is read once.
    void NoteObjectLayerChanged() { objectLayersChanged = true; }

    void BeforePhysicsStep(float dt) override;
    void PhysicsStep(float dt) override;

private:
    friend class Collider;
    friend class PhysicsBody;
    friend class ConeTwistJoint;

    enum class Place : uint8_t { None, Alone, InBody };

    // The fields every sync reads for every collider come first, the rest after: a sync walks
    // thousands of slots, and most of them touch no more than their first cache line.
    struct ColliderSlot {
        Ref<Collider> collider;
        uint64_t version = ~uint64_t{0};
        int32_t body = -1;   // the body it moves with, or -1
        int32_t proxy = -1;  // when Alone
        PairFilter::Entry entry;
        int32_t listeners = -1;  // its object's entry in pairListeners
        Place place = Place::None;
        bool shapeValid = false;
        bool used = false;
        bool live = false;
        bool dead = false;          // its component is gone
        bool retired = false;       // out of the simulation; the slot waits until no pair names it
        bool moved = false;         // a plain collider that moved: kinematic from then on
        bool refilter = false;      // ignored pairs changed
        bool poseStale = false;     // position and rotation not read since it last moved (see SyncColliderChanges)
        bool settingsNoted = true;  // the component's settings changed since they were last read
        glm::vec3 scale{0.0f};      // lossy scale as last read
        ColliderGeometry geometry;  // the fields as last read
        ScaledShape shape;
        glm::vec3 position{0.0f};  // world centre and rotation as last read
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 bodyOffset{0.0f};  // placement in its body's frame, when InBody
        glm::quat bodyRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    // Forces asked for before the body was in the simulation, by kind.
    struct PendingForce {
        glm::vec3 linear{0.0f};
        glm::vec3 angular{0.0f};
    };

    // As ColliderSlot, what every sync reads first.
    struct BodySlot {
        Ref<PhysicsBody> body;
        Handle object;
        uint64_t version = ~uint64_t{0};
        int32_t proxy = -1;
        uint64_t epoch = 0;  // changes whenever the proxy is made anew
        bool used = false;
        bool live = false;
        bool dead = false;
        bool mapped = false;  // the body of its object
        bool partsDirty = false;
        bool refilter = false;
        bool listedToBuild = false;  // in bodiesToBuild
        bool hasPending = false;
        bool setVelocity = false;
        bool setAngularVelocity = false;
        bool warnedDuplicate = false;
        bool settingsNoted = true;  // as ColliderSlot's
        // As last handed to the simulation.
        bool kinematic = false;
        bool gravity = true;
        float mass = 1.0f;
        float linearDamping = 0.0f;
        float angularDamping = 0.0f;
        int solverIterations = 0;
        float restBeforeSleep = 0.0f;
        glm::bvec3 freezePosition{false};
        glm::bvec3 freezeRotation{false};
        std::vector<uint32_t> parts;  // colliders InBody
        PendingForce pending[4];
        glm::vec3 pendingVelocity{0.0f};
        glm::vec3 pendingAngularVelocity{0.0f};
    };

    struct JointSlot {
        Ref<ConeTwistJoint> joint;
        Ref<PhysicsBody> bodyA;
        Ref<PhysicsBody> bodyB;
        uint64_t epochA = 0;
        uint64_t epochB = 0;
        int32_t slotA = -1;  // the bodies' slots when the joint was made; -1 for the world
        int32_t slotB = -1;
        int32_t handleIndex = -1;
        uint32_t handleGeneration = 0;
        // With the above, what every sync reads of every joint: kept in its first line.
        bool used = false;
        bool live = false;
        bool dead = false;
        bool collideConnected = false;
        bool framesReady = false;
        bool warned = false;
        // The joint's frame in each body's frame, kept from its first hold.
        glm::vec3 framePositionA{0.0f};
        glm::quat frameRotationA{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 framePositionB{0.0f};
        glm::quat frameRotationB{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 anchor{0.0f};
        glm::vec3 twistAxis{0.0f};
        glm::vec3 swingAxis{0.0f};
        glm::vec3 limits{0.0f};
    };

    // Marks of the dense arrays that let a sync leave parked slots out unread.
    static constexpr int32_t kNotSynced = -2;
    static constexpr int32_t kSyncAlways = -1;

    // What a joint's last sync found (jointParking): the simulation's handle of a joint held
    // between two bodies, which is out of the solver while both are parked (see ParkedHeld); the
    // handle dies with either proxy, so it names the proxies the joint was made between. Dense,
    // as colliderParking.
    struct JointParking {
        int32_t index = kSyncAlways;  // kNotSynced for a slot without a joint
        uint32_t generation = 0;
    };

    // The components of one object that may have pair hooks, in the object's order, one list for
    // trigger events and one for contacts. An object's colliders share it, so that an event costs
    // its listeners and not a walk over the object's components: the legion's object carries a
    // sphere per footman. Made again when the object's components change, or when a listed one
    // turns out to have neither hook of the kind.
    struct PairListeners {
        Handle object;
        uint32_t colliders = 0;  // the object's colliders that share it
        bool stale = true;
        std::vector<Ref<Component>> triggers;
        std::vector<Ref<Component>> contacts;
    };

    struct BodyOfObject {
        uint32_t generation = 0;
        int32_t body = -1;
    };

    struct PullItem {
        uint32_t body;
        int depth;
        glm::vec3 position;
        glm::quat rotation;
    };

    // Component hooks.
    void AddCollider(Collider& c);
    void SetColliderLive(Collider& c, bool live);
    void RemoveCollider(Collider& c);
    void AddBody(PhysicsBody& b);
    void SetBodyLive(PhysicsBody& b, bool live);
    void RemoveBody(PhysicsBody& b);
    void AddJoint(ConeTwistJoint& j);
    void SetJointLive(ConeTwistJoint& j, bool live);
    void RemoveJoint(ConeTwistJoint& j);

    // Body requests.
    glm::vec3 BodyVelocity(const PhysicsBody& b) const;
    glm::vec3 BodyAngularVelocity(const PhysicsBody& b) const;
    void SetBodyVelocity(PhysicsBody& b, const glm::vec3& velocity);
    void SetBodyAngularVelocity(PhysicsBody& b, const glm::vec3& velocity);
    void AddBodyForce(PhysicsBody& b, ForceKind kind, const glm::vec3& linear, const glm::vec3& angular);
    bool IsBodySleeping(const PhysicsBody& b) const;
    int32_t SimulatedProxy(const PhysicsBody& b) const;  // only while the simulation moves it

    uint32_t SlotOf(Collider& c);
    int32_t SlotOf(PhysicsBody& b);

    // Before a step or a query (physics_system_sync.cpp).
    void Sync();
    void SyncBodies();
    void SyncBodyChanges(uint32_t index, PhysicsBody* b);
    void SyncColliders();
    void SyncColliderChanges(uint32_t index, Collider* c);
    bool ReadShapeAndPose(ColliderSlot& s, const Transform& t, const ColliderGeometry& geometry, const glm::vec3& scale);
    void LeavePlace(uint32_t index);
    // A lone trigger shrunk to nothing: the simulation keeps its proxy, deaf, and is the one record of it.
    bool IsDeaf(const ColliderSlot& s) const;
    bool GoDeaf(uint32_t index);
    void SyncLoneTrigger(uint32_t index, const PairFilter::Entry& entry, bool shapeChanged, bool poseChanged);
    void EnterPlace(uint32_t index, Place place);
    void BuildBodies();
    void TrackAgain(uint32_t index, const Transform& t);
    void TrackParkedFor(uint32_t layerMask);
    void SyncJoints(bool skipParked);
    JointParking ParkingOf(const JointSlot& s) const;
    bool ParkedHeld(const JointParking& r) const;
    int32_t ParkingOf(const ColliderSlot& s) const;
    void SyncJoint(uint32_t index, ConeTwistJoint* j);
    bool HoldsAsMade(const JointSlot& s, const ConeTwistJoint& j) const;
    void ReleaseJoint(JointSlot& s);
    void RetireCollider(uint32_t index);
    // A collider or body was created, a moment that may allocate: the proxy and pair lists take
    // room for a busier step.
    void KeepPairRoom();
    void ParkUntouchable();
    void ParkAll();
    void ParkBody(uint32_t index);
    void ParkCollider(uint32_t index);
    int8_t ActiveLayerOf(uint32_t collider) const;
    void RecountActive(uint32_t collider);
    uint32_t ReachableLayers() const;
    void NoteParkCheckBody(uint32_t index) { parkCheckBodies.push_back(index); }
    // Parked by the last park pass; the simulation keeps the record (BulletSimulation::IsParked).
    bool IsParked(uint32_t body) const;
    void NoteBuild(uint32_t index) {
        if (bodies[index].listedToBuild) return;
        bodies[index].listedToBuild = true;
        bodiesToBuild.push_back(index);
    }
    // The collider's slot must be read at the next sync, whatever its body does (see colliderParking).
    void NoteColliderChanged(uint32_t index) {
        colliderParking[index] = kSyncAlways;
        colliders[index].settingsNoted = true;
    }
    // Called by Collider's setters. A collider parked with its body is read once the body comes
    // back, as before the change, so only the mark is set.
    void NoteColliderSettings(uint32_t index) { colliders[index].settingsNoted = true; }
    // Called by PhysicsBody::SetKinematic: a body parked untracked is read again only when told.
    void NoteBodyChanged(const PhysicsBody& b);
    void NoteBodyChanged(uint32_t index) {
        bodyNoted[index] = 1;
        bodies[index].settingsNoted = true;
    }
    void NoteJointChanged(uint32_t index) { jointParking[index] = JointParking{}; }
    void NoteParkCheckCollider(uint32_t index) { parkCheckColliders.push_back(index); }
    void RetireBody(uint32_t index);
    void DropBodyProxy(uint32_t index);
    void ApplyPending(BodySlot& s);
    void ApplyBodySettings(BodySlot& s, const PhysicsBody& b, bool force);
    void ComputeJointFrames(JointSlot& s, const ConeTwistJoint& j, const PhysicsBody& a, const PhysicsBody* b) const;
    int32_t ResolveBody(const SceneObject& object) const;
    void MapBody(uint32_t index, const SceneObject& object);
    void UnmapBody(uint32_t index);
    void GatherParts(const BodySlot& s);
    bool MayBeReached(const BodySlot& s) const;
    void PlaceInBody(ColliderSlot& s) const;

    // After a step (physics_system.cpp).
    void Deliver(bool entered, PairKind kind, uint32_t self, uint32_t other, const Contact* contact);
    int32_t ShareListeners(const SceneObject& object);
    void ReleaseListeners(uint32_t slot);
    // Called by Collider when its object gained or lost a component.
    void NoteListenersChanged(uint32_t slot);
    const std::vector<Ref<Component>>& ListenersOf(uint32_t slot, bool trigger);
    bool CanEnter(uint32_t slot) const;
    void RaiseEvents();
    void PullBodies();
    glm::vec3 ColliderVelocity(uint32_t slot) const;

    PhysicsLayers layers;
    PairFilter filter;
    std::unique_ptr<BulletSimulation> simulation;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};

    std::vector<ColliderSlot> colliders;
    std::vector<uint32_t> freeColliders;
    std::vector<uint32_t> retiredColliders;  // free once the next step has forgotten their pairs
    // Colliders and bodies switched off: each may come on in a steady frame and want a proxy.
    size_t offColliders = 0;
    size_t offBodies = 0;
    // By collider slot, what the sync needs to know before reading the slot: kNotSynced for a
    // slot without a collider, kSyncAlways, or the body slot whose parking it shares (it is left
    // unread while that body is parked untracked; see ParkingOf). Dense, so that a sync over
    // thousands of parked bones' colliders reads a few lines instead of three per collider.
    std::vector<int32_t> colliderParking;
    std::vector<uint32_t> collidersToSync;  // this sync's collider slots, those parked with their body left out
    std::vector<BodySlot> bodies;
    // By body slot: parked, and its transform not read since it was parked. Dense for the
    // colliders' sync, which asks it of every parked bone.
    std::vector<uint8_t> untracked;
    std::vector<uint8_t> bodyNoted;       // by body slot: its hooks or motion changed since its last sync
    std::vector<uint32_t> bodiesToSync;   // this sync's body slots, those parked untracked left out
    std::vector<uint32_t> bodiesToBuild;  // slots whose proxy or parts may need making (BuildBodies)
    std::vector<uint32_t> freeBodies;
    std::vector<JointParking> jointParking;  // by joint slot
    std::vector<JointSlot> joints;
    std::vector<uint32_t> freeJoints;
    std::vector<uint32_t> jointsToSync;      // this sync's joint slots, those between parked bodies left out
    std::vector<BodyOfObject> bodyOfObject;  // by object handle index
    uint64_t nextEpoch = 1;
    uint64_t syncedLayersVersion = 0;
    bool resolveAll = false;           // the set of bodies changed: every collider looks for its body again
    bool objectLayersChanged = false;  // an object's layer was set since the last sync

    std::unordered_map<std::string, uint32_t> teamKeys;

    PairTracker tracker;
    std::vector<Contact> enteredContacts;  // one per contact entry, in order, filled before any hook runs
    std::vector<Ref<Component>> listeners;
    std::vector<PairListeners> pairListeners;
    std::vector<uint32_t> freePairListeners;
    std::unordered_map<uint32_t, uint32_t> pairListenersOfObject;  // by object handle index
    std::vector<BodyPose> moved;
    std::vector<PullItem> pulls;
    std::vector<ShapePart> partScratch;
    std::vector<uint32_t> hitScratch;
    std::vector<uint8_t> pinnedScratch;  // by body slot: joined to a dynamic body, as of the last full park pass
    // What ParkUntouchable last saw, so that it looks again only at what changed (see there).
    std::vector<int8_t> activeLayers;  // by collider slot: the layer it makes reachable, or -1
    uint32_t activeCounts[PhysicsLayers::kCount] = {};
    std::vector<uint32_t> parkCheckBodies;  // slots to look at again
    std::vector<uint32_t> parkCheckColliders;
    bool parkAll = true;
    bool parkBroughtBack = false;  // the last ParkUntouchable brought a body back
    uint32_t parkedLayers = 0;     // the layers of parked bodies' colliders (a superset since the last full pass)
    uint32_t parkPassReachable = 0;
    size_t parkPassOut = 0;  // proxies out of the simulation's world after the last park pass
    StepTimings timings;
};

}  // namespace legion
