// The side of PhysicsSystem that hands the simulation what changed since the last step.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "platform/physics/bullet/bullet_simulation.h"
#include "platform/core/log.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_collider.h"
#include "platform/physics/physics_collision_box.h"
#include "platform/physics/physics_collision_capsule.h"
#include "platform/physics/physics_collision_sphere.h"
#include "platform/physics/physics_cone_twist_joint.h"
#include "platform/physics/physics_system.h"
#include "platform/core/prefetch.h"
#include "platform/core/scene_object.h"

namespace legion {

namespace {

constexpr float kPlacementTolerance = 1e-5f;

float UsableMass(float mass) { return std::isfinite(mass) ? std::max(mass, 1e-3f) : 1.0f; }

float Fraction(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

int UsableIterations(int iterations) { return std::clamp(iterations, 0, PhysicsBody::kMostSolverIterations); }

float UsableRestTime(float seconds) { return std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f; }

uint8_t UsableLayer(int layer) {
    return layer >= 0 && layer < PhysicsLayers::kCount ? static_cast<uint8_t>(layer) : uint8_t{0};
}

bool SamePlacement(const glm::vec3& offsetA, const glm::quat& rotationA, const glm::vec3& offsetB, const glm::quat& rotationB) {
    const glm::vec3 d = offsetA - offsetB;
    return glm::dot(d, d) < kPlacementTolerance * kPlacementTolerance &&
           1.0f - std::abs(glm::dot(rotationA, rotationB)) < kPlacementTolerance;
}

// The joint's axes as a rotation: x along the twist axis, y along the swing axis made square to it.
glm::quat JointBasis(const glm::vec3& twistAxis, const glm::vec3& swingAxis) {
    glm::vec3 x = glm::dot(twistAxis, twistAxis) > 1e-12f ? glm::normalize(twistAxis) : glm::vec3(1.0f, 0.0f, 0.0f);
    glm::vec3 y = swingAxis - x * glm::dot(x, swingAxis);
    if (glm::dot(y, y) < 1e-12f) {
        y = glm::cross(std::abs(x.x) < 0.9f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f), x);
    }
    y = glm::normalize(y);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, glm::cross(x, y))));
}

// What every sync reads of every body and collider slot lies in its first line or two (see
// BodySlot); the rest only for slots with something to hand over.
constexpr size_t kSlotFront = 64;

// The colliders' fields: the largest of the shapes.
constexpr size_t kColliderBytes = std::max({sizeof(CollisionBox), sizeof(CollisionCapsule), sizeof(CollisionSphere)});

// A sweep reads each slot, then the handle table's entry of its component, then the component,
// then what the component points at: four loads that each wait on the one before, for slots and
// objects that lie all over the heap. So each slot goes through four stages a few slots apart,
// each asking for what the next stage reads, and the work meets memory that has come.
constexpr uint32_t kStageGap = 6;
constexpr uint32_t kRing = 16;  // holds the components resolved and not yet worked on
static_assert(kRing > 2 * kStageGap);

template <class T, class SlotAhead, class EntryAhead, class Resolve, class Ahead, class Work>
void SweepSlots(uint32_t count, SlotAhead slotAhead, EntryAhead entryAhead, Resolve resolve, Ahead ahead, Work work) {
    constexpr uint32_t kGap = kStageGap;
    std::array<T*, kRing> found{};
    // k is the slot the first stage takes; the others take the slots 1 to 4 gaps behind it.
    auto run = [&](uint32_t k, auto takes) {
        if (takes(k, 0)) slotAhead(k);
        if (takes(k, 1)) entryAhead(k - kGap);
        if (takes(k, 2)) found[(k - 2 * kGap) % kRing] = resolve(k - 2 * kGap);
        if (takes(k, 3)) {
            if (T* t = found[(k - 3 * kGap) % kRing]) ahead(k - 3 * kGap, *t);
        }
        if (takes(k, 4)) work(k - 4 * kGap, found[(k - 4 * kGap) % kRing]);
    };
    const auto inRange = [count](uint32_t k, uint32_t stage) { return k >= stage * kGap && k - stage * kGap < count; };
    const auto always = [](uint32_t, uint32_t) { return true; };
    const uint32_t end = count + 4 * kGap;
    uint32_t k = 0;
    for (; k < std::min(4 * kGap, end); ++k) run(k, inRange);
    for (; k < count; ++k) run(k, always);  // every stage has a slot: no checks
    for (; k < end; ++k) run(k, inRange);
}

ConeLimits LimitsOf(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(glm::max(degrees, glm::vec3(0.0f)));
    return {r.x, r.y, r.z};
}

}  // namespace

void PhysicsSystem::Sync() {
    const uint64_t layersVersion = layers.Version();
    const bool layersChanged = layersVersion != syncedLayersVersion;
    syncedLayersVersion = layersVersion;
    if (layersChanged) parkAll = true;
    SyncBodies();
    SyncColliders();
    resolveAll = false;
    BuildBodies();
    // Unless something structural changed or a body came back since the last park pass, every
    // body parked then is parked still, and so are the joints between two of them.
    SyncJoints(!parkAll && simulation->OutOfWorldCount() == parkPassOut);
    if (layersChanged) simulation->RefilterAll();
}

// ---------------------------------------------------------------------------------- bodies

// A body parked untracked has nothing to hand over until it comes back (ParkBody, a query) or
// is told of (NoteBodyChanged: switched, removed, its motion set), so its slot is not read.
void PhysicsSystem::SyncBodies() {
    bodiesToSync.clear();
    for (uint32_t i = 0; i < bodies.size(); ++i) {
        if (!untracked[i] || bodyNoted[i]) bodiesToSync.push_back(i);
    }
    SweepSlots<PhysicsBody>(
        static_cast<uint32_t>(bodiesToSync.size()), [this](uint32_t k) { PrefetchBytes(&bodies[bodiesToSync[k]], kSlotFront); },
        [this](uint32_t k) { Object::PrefetchEntry(bodies[bodiesToSync[k]].body.GetHandle()); },
        [this](uint32_t k) {
            const BodySlot& s = bodies[bodiesToSync[k]];
            PhysicsBody* b = s.used ? s.body.Get() : nullptr;
            if (b) {
                PrefetchBytes(&s, sizeof(BodySlot));
                PrefetchBytes(b, sizeof(PhysicsBody));
            }
            return b;
        },
        [this](uint32_t k, const PhysicsBody& b) {
            if (!IsParked(bodiesToSync[k])) PrefetchBytes(&b.GetTransform(), sizeof(Transform));
        },
        [this](uint32_t k, PhysicsBody* b) {
            const uint32_t i = bodiesToSync[k];
            bodyNoted[i] = 0;
            if (bodies[i].used) SyncBodyChanges(i, b);
        });
}

void PhysicsSystem::SyncBodyChanges(uint32_t index, PhysicsBody* b) {
    BodySlot& s = bodies[index];
    if (!b || s.dead) {
        RetireBody(index);
        return;
    }
    if (!s.live) {
        DropBodyProxy(index);
        UnmapBody(index);
        return;
    }
    if (!s.mapped) MapBody(index, b->GetSceneObject());
    if (!s.mapped || s.proxy < 0) return;  // a new proxy waits until its colliders are placed

    // The body's settings are read only when its setters said they changed.
    const bool kinematic = s.settingsNoted ? b->kinematic : s.kinematic;
    // Nothing can touch a parked kinematic body, so its transform is not read while it is parked:
    // it is put where the transform is then once it comes back (ParkBody, TrackParkedFor, or
    // here when it turns dynamic), at rest. Living soldiers' ragdoll bones stay parked all their lives.
    if (IsParked(index) && kinematic && s.kinematic) {
        untracked[index] = 1;
        return;
    }
    if (s.settingsNoted) {
        s.settingsNoted = false;
        ++timings.settingReads;
        const float mass = UsableMass(b->mass);
        if (kinematic != s.kinematic || (!kinematic && mass != s.mass)) {
            if (kinematic != s.kinematic) parkAll = true;
            s.kinematic = kinematic;
            s.mass = mass;
            filter.SetBodyDynamic(index + 1, !kinematic);
            simulation->SetMotion(s.proxy, kinematic ? ProxyMotion::Kinematic : ProxyMotion::Dynamic, mass);
        }
        ApplyBodySettings(s, *b, false);
    }
    Transform& t = b->GetSceneObject().GetTransform();
    if (untracked[index]) {
        TrackAgain(index, t);
    } else if (t.Version() != s.version) {
        simulation->SetPose(s.proxy, t.Position(), t.Rotation());
        s.version = t.Version();
    }
    if (s.hasPending && !s.kinematic) ApplyPending(s);
}

void PhysicsSystem::TrackAgain(uint32_t index, const Transform& t) {
    BodySlot& s = bodies[index];
    simulation->PlaceAt(s.proxy, t.Position(), t.Rotation());
    s.version = t.Version();
    untracked[index] = 0;
}

// A query sees every parked body it could meet where its transform is now.
void PhysicsSystem::TrackParkedFor(uint32_t layerMask) {
    if ((parkedLayers & layerMask) == 0) return;
    for (uint32_t i = 0; i < bodies.size(); ++i) {
        if (!untracked[i]) continue;
        const BodySlot& s = bodies[i];
        const bool seen = std::any_of(s.parts.begin(), s.parts.end(),
                                      [&](uint32_t part) { return ((layerMask >> colliders[part].entry.layer) & 1u) != 0; });
        if (!seen) continue;
        if (PhysicsBody* b = s.body.Get()) TrackAgain(i, b->GetTransform());
    }
}

void PhysicsSystem::ApplyBodySettings(BodySlot& s, const PhysicsBody& b, bool force) {
    if (force || b.freezePosition != s.freezePosition || b.freezeRotation != s.freezeRotation) {
        s.freezePosition = b.freezePosition;
        s.freezeRotation = b.freezeRotation;
        simulation->SetLocks(s.proxy, s.freezePosition, s.freezeRotation);
    }
    if (force || b.affectedByGravity != s.gravity) {
        s.gravity = b.affectedByGravity;
        simulation->SetGravityEnabled(s.proxy, s.gravity);
    }
    const float linear = Fraction(b.linearDamping);
    const float angular = Fraction(b.angularDamping);
    if (force || linear != s.linearDamping || angular != s.angularDamping) {
        s.linearDamping = linear;
        s.angularDamping = angular;
        simulation->SetDamping(s.proxy, linear, angular);
    }
    const int iterations = UsableIterations(b.solverIterations);
    if (force || iterations != s.solverIterations) {
        s.solverIterations = iterations;
        simulation->SetSolverIterations(s.proxy, iterations);
    }
    const float rest = UsableRestTime(b.restBeforeSleep);
    if (force || rest != s.restBeforeSleep) {
        s.restBeforeSleep = rest;
        simulation->SetRestBeforeSleep(s.proxy, rest);
    }
}

void PhysicsSystem::ApplyPending(BodySlot& s) {
    if (s.setVelocity) simulation->SetLinearVelocity(s.proxy, s.pendingVelocity);
    if (s.setAngularVelocity) simulation->SetAngularVelocity(s.proxy, s.pendingAngularVelocity);
    for (int kind = 0; kind < 4; ++kind) {
        PendingForce& p = s.pending[kind];
        if (p.linear != glm::vec3(0.0f) || p.angular != glm::vec3(0.0f)) {
            simulation->AddForce(s.proxy, static_cast<ForceKind>(kind), p.linear, p.angular);
        }
        p = PendingForce{};
    }
    s.setVelocity = false;
    s.setAngularVelocity = false;
    s.hasPending = false;
}

void PhysicsSystem::MapBody(uint32_t index, const SceneObject& object) {
    BodySlot& s = bodies[index];
    const Handle h = object.GetHandle();
    if (h.index >= bodyOfObject.size()) bodyOfObject.resize(h.index + 1);
    BodyOfObject& entry = bodyOfObject[h.index];
    if (entry.generation == h.generation && entry.body >= 0 && entry.body != static_cast<int32_t>(index)) {
        if (!s.warnedDuplicate) {
            Log::Warning("'" + object.Name() + "' has more than one physics body; only the first one moves it");
            s.warnedDuplicate = true;
        }
        return;
    }
    entry = {h.generation, static_cast<int32_t>(index)};
    s.object = h;
    s.mapped = true;
    resolveAll = true;
    NoteBuild(index);
}

void PhysicsSystem::UnmapBody(uint32_t index) {
    BodySlot& s = bodies[index];
    if (!s.mapped) return;
    BodyOfObject& entry = bodyOfObject[s.object.index];
    if (entry.generation == s.object.generation && entry.body == static_cast<int32_t>(index)) entry = BodyOfObject{};
    s.mapped = false;
    resolveAll = true;
}

void PhysicsSystem::DropBodyProxy(uint32_t index) {
    BodySlot& s = bodies[index];
    if (s.proxy >= 0) {
        simulation->DestroyProxy(s.proxy);
        s.proxy = -1;
    }
    untracked[index] = 0;
    NoteParkCheckBody(index);
    for (uint32_t part : s.parts) {
        colliders[part].place = Place::None;
        colliders[part].body = -1;
        NoteParkCheckCollider(part);
        NoteColliderChanged(part);
    }
    s.parts.clear();
    s.partsDirty = false;
}

void PhysicsSystem::RetireBody(uint32_t index) {
    DropBodyProxy(index);
    UnmapBody(index);
    bodies[index] = BodySlot{};
    freeBodies.push_back(index);
}

int32_t PhysicsSystem::ResolveBody(const SceneObject& object) const {
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        const Handle h = o->GetHandle();
        if (h.index < bodyOfObject.size()) {
            const BodyOfObject& entry = bodyOfObject[h.index];
            if (entry.generation == h.generation && entry.body >= 0) return entry.body;
        }
    }
    return -1;
}

// Only the slots noted since the last build (mapped, parts or filter changed), in slot order.
void PhysicsSystem::BuildBodies() {
    std::sort(bodiesToBuild.begin(), bodiesToBuild.end());
    bodiesToBuild.erase(std::unique(bodiesToBuild.begin(), bodiesToBuild.end()), bodiesToBuild.end());
    for (const uint32_t i : bodiesToBuild) {
        BodySlot& s = bodies[i];
        s.listedToBuild = false;
        if (!s.used || s.dead || !s.live || !s.mapped) continue;
        if (s.proxy >= 0 && !s.partsDirty && !s.refilter) continue;
        PhysicsBody* b = s.body.Get();
        if (!b) continue;
        if (s.proxy < 0) {
            GatherParts(s);
            const Transform& t = b->GetTransform();
            if (b->kinematic != s.kinematic) parkAll = true;
            s.kinematic = b->kinematic;
            NoteParkCheckBody(i);
            for (uint32_t part : s.parts) NoteParkCheckCollider(part);
            s.mass = UsableMass(b->mass);
            filter.SetBodyDynamic(i + 1, !s.kinematic);
            ProxySetup setup;
            setup.owner = i;
            setup.motion = s.kinematic ? ProxyMotion::Kinematic : ProxyMotion::Dynamic;
            setup.mass = s.mass;
            setup.position = t.Position();
            setup.rotation = t.Rotation();
            // A kinematic body the last park pass would have parked is made parked: its Bullet side
            // waits until it first comes back (a living soldier's ragdoll bones never need it). The
            // pass looks at it all the same, so a guess made stale by this step's changes is mended there.
            setup.parked = s.kinematic && !MayBeReached(s);
            s.proxy = simulation->CreateProxy(setup, partScratch);
            untracked[i] = setup.parked ? 1 : 0;
            if (setup.parked) {
                ++parkPassOut;  // out of the world by the system's own word, as if the pass had parked it
                for (uint32_t part : s.parts) parkedLayers |= 1u << colliders[part].entry.layer;
            }
            s.version = t.Version();
            s.epoch = nextEpoch++;
            s.partsDirty = false;
            s.refilter = false;
            ApplyBodySettings(s, *b, true);
            s.settingsNoted = false;
            ++timings.settingReads;
            if (s.hasPending && !s.kinematic) ApplyPending(s);
            continue;
        }
        if (s.partsDirty) {
            GatherParts(s);
            simulation->SetParts(s.proxy, partScratch);
            s.partsDirty = false;
            NoteParkCheckBody(i);
        }
        if (s.refilter) {
            simulation->Refilter(s.proxy);
            s.refilter = false;
        }
    }
    bodiesToBuild.clear();
}

// Whether one of the body's colliders is on a layer the last park pass found reachable.
bool PhysicsSystem::MayBeReached(const BodySlot& s) const {
    return std::any_of(s.parts.begin(), s.parts.end(),
                       [&](uint32_t part) { return ((parkPassReachable >> colliders[part].entry.layer) & 1u) != 0; });
}

void PhysicsSystem::GatherParts(const BodySlot& s) {
    partScratch.clear();
    for (uint32_t part : s.parts) {
        const ColliderSlot& c = colliders[part];
        partScratch.push_back({part, c.shape, c.bodyOffset, c.bodyRotation});
    }
}

// ---------------------------------------------------------------------------------- colliders

// A solid collider on the object of a body parked untracked (a living soldier's bones): like
// the body, nothing can touch it, so neither its slot, its component nor its object is read while
// the body is parked. Its fields are read again once the body comes back, and what changed meanwhile
// is handed over then; the layers of objects are announced (NoteObjectLayerChanged), since a layer
// could make the body touchable, and so are the collider's own switches, removal and ignored pairs
// (NoteColliderChanged). What a slot shares its parking with is known from its last sync.
int32_t PhysicsSystem::ParkingOf(const ColliderSlot& s) const {
    if (!s.used || s.retired) return kNotSynced;
    if (s.place != Place::InBody || s.body < 0 || s.refilter || !s.live || s.dead) return kSyncAlways;
    return bodies[static_cast<size_t>(s.body)].object.index == s.entry.objectKey ? s.body : kSyncAlways;
}

void PhysicsSystem::SyncColliders() {
    const bool skipParked = !resolveAll && !objectLayersChanged;
    objectLayersChanged = false;
    collidersToSync.clear();
    for (uint32_t i = 0; i < colliderParking.size(); ++i) {
        const int32_t parking = colliderParking[i];
        if (parking == kNotSynced || (skipParked && parking >= 0 && untracked[static_cast<size_t>(parking)])) continue;
        collidersToSync.push_back(i);
    }
    SweepSlots<Collider>(
        static_cast<uint32_t>(collidersToSync.size()),
        [this](uint32_t k) { PrefetchBytes(&colliders[collidersToSync[k]], kSlotFront); },
        [this](uint32_t k) {
            const ColliderSlot& s = colliders[collidersToSync[k]];
            // All the collider's sync reads of its body's slot lies at its front.
            if (s.body >= 0) PrefetchBytes(&bodies[static_cast<size_t>(s.body)], kSlotFront);
            Object::PrefetchEntry(s.collider.GetHandle());
        },
        [this](uint32_t k) {
            const ColliderSlot& s = colliders[collidersToSync[k]];
            Collider* c = s.collider.Get();
            if (c) {
                PrefetchBytes(&s, sizeof(ColliderSlot));
                PrefetchBytes(c, kColliderBytes);
            }
            return c;
        },
        [](uint32_t, const Collider& c) {
            // Its object's handle and layer lie in the first lines, the transform's version with its pose.
            const SceneObject& object = c.GetSceneObject();
            PrefetchBytes(&object, 128);
            object.GetTransform().PrefetchPose();
        },
        [this](uint32_t k, Collider* c) {
            const uint32_t i = collidersToSync[k];
            SyncColliderChanges(i, c);
            colliderParking[i] = ParkingOf(colliders[i]);
        });
}

void PhysicsSystem::SyncColliderChanges(uint32_t index, Collider* c) {
    ColliderSlot& s = colliders[index];
    if (!c || s.dead) {
        RetireCollider(index);
        return;
    }
    if (!s.live) {
        LeavePlace(index);
        s.version = ~uint64_t{0};  // look again at everything when it comes back
        return;
    }
    const SceneObject& object = c->GetSceneObject();
    const Transform& t = object.GetTransform();
    const bool moved = t.Version() != s.version;
    // The collider's settings are read only when its setters or hooks said they changed; the
    // slot keeps them as last read.
    const bool readSettings = s.settingsNoted;
    if (readSettings) {
        s.settingsNoted = false;
        ++timings.settingReads;
    }
    const ColliderGeometry geometry = readSettings ? c->Geometry() : s.geometry;
    bool shapeChanged = false;
    bool poseChanged = false;
    bool placementKept = false;  // the same offset and rotation in the frame of its object
    // On its body's own object, the object itself names the body first, whatever its parents:
    // while the set of bodies stands, there is nothing to look up again.
    const bool onOwnBody =
        s.place == Place::InBody && s.body >= 0 && bodies[static_cast<size_t>(s.body)].object == object.GetHandle();
    // With its body parked untracked, it is read again when the body comes back.
    const bool bodyUntracked = onOwnBody && untracked[static_cast<size_t>(s.body)];
    if ((moved && !bodyUntracked) || !(geometry == s.geometry)) {
        const glm::vec3 scale = t.LossyScale();
        placementKept = geometry == s.geometry && scale == s.scale;
        // A solid collider on its body's own object keeps its shape and its place in the body
        // however the object moves (a living soldier's bones, every step): only the body's pose
        // matters, so its own is read only if it comes to be needed.
        if (placementKept && onOwnBody) {
            s.poseStale = true;
            s.version = t.Version();
        } else {
            shapeChanged = ReadShapeAndPose(s, t, geometry, scale);
            poseChanged = true;
        }
    }
    const int32_t body = resolveAll || (moved && !onOwnBody) ? ResolveBody(object) : s.body;

    PairFilter::Entry entry;
    entry.objectKey = object.GetHandle().index;
    entry.bodyKey = body >= 0 ? static_cast<uint32_t>(body) + 1 : 0;
    entry.layer = UsableLayer(object.Layer());
    entry.trigger = readSettings ? c->trigger : s.entry.trigger;
    entry.teamKey = readSettings ? c->TeamKey() : s.entry.teamKey;
    entry.skipsOwnTeam = readSettings ? c->SkipsOwnTeam() : s.entry.skipsOwnTeam;
    entry.inUse = true;

    const Place want = !s.shapeValid ? Place::None : body >= 0 && !entry.trigger ? Place::InBody : Place::Alone;
    if (s.place == Place::Alone && s.entry.trigger && entry.trigger && want != Place::InBody) {
        s.body = body;
        SyncLoneTrigger(index, entry, shapeChanged, poseChanged);
        return;
    }
    const bool rebuild = want != s.place || (want == Place::InBody && body != s.body) ||
                         (want == Place::Alone && (shapeChanged || entry.trigger != s.entry.trigger));
    if (rebuild) {
        if (s.poseStale) ReadShapeAndPose(s, t, s.geometry, s.scale);
        LeavePlace(index);
        s.body = body;
        s.entry = entry;
        filter.Set(index, entry);  // before the new proxy meets the broadphase
        EnterPlace(index, want);
        s.refilter = false;
        return;
    }
    s.body = body;
    if (!(entry == s.entry)) {
        s.entry = entry;
        filter.Set(index, entry);
        s.refilter = true;
        NoteParkCheckCollider(index);
        if (s.place == Place::InBody) NoteParkCheckBody(static_cast<uint32_t>(s.body));
    }
    if (s.place == Place::Alone) {
        if (poseChanged) {
            if (!s.entry.trigger && !s.moved) {
                s.moved = true;
                simulation->SetMotion(s.proxy, ProxyMotion::Kinematic, 0.0f);
                NoteParkCheckCollider(index);
            }
            simulation->SetPose(s.proxy, s.position, s.rotation);
        }
        if (s.refilter) simulation->Refilter(s.proxy);
    } else if (s.place == Place::InBody) {
        BodySlot& owner = bodies[static_cast<size_t>(s.body)];
        if (shapeChanged) {
            PlaceInBody(s);
            owner.partsDirty = true;
            NoteBuild(static_cast<uint32_t>(s.body));
        } else if (poseChanged && !(placementKept && owner.object == object.GetHandle())) {
            // A collider on its body's own object keeps its place in the body however both move.
            const glm::vec3 offset = s.bodyOffset;
            const glm::quat rotation = s.bodyRotation;
            PlaceInBody(s);
            if (!SamePlacement(offset, rotation, s.bodyOffset, s.bodyRotation)) {
                owner.partsDirty = true;
                NoteBuild(static_cast<uint32_t>(s.body));
            }
        }
        if (s.refilter) {
            owner.refilter = true;
            NoteBuild(static_cast<uint32_t>(s.body));
        }
    }
    s.refilter = false;
}

// A trigger alone keeps its proxy whatever its size: shrunk to nothing it goes deaf, resized it
// keeps its pairs (BulletSimulation::SetParts), and it hears again where it is then, at rest, as
// a new proxy would start.
void PhysicsSystem::SyncLoneTrigger(uint32_t index, const PairFilter::Entry& entry, bool shapeChanged, bool poseChanged) {
    ColliderSlot& s = colliders[index];
    if (!(entry == s.entry)) {
        s.entry = entry;
        filter.Set(index, entry);
        s.refilter = true;
        NoteParkCheckCollider(index);
    }
    if (!s.shapeValid) {
        GoDeaf(index);
    } else {
        const bool deaf = IsDeaf(s);
        if (deaf || shapeChanged) {
            const ShapePart part{index, s.shape, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
            simulation->SetParts(s.proxy, std::span<const ShapePart>(&part, 1));
        }
        if (deaf) {
            simulation->PlaceAt(s.proxy, s.position, s.rotation);
            simulation->SetDeaf(s.proxy, false);
            NoteParkCheckCollider(index);
        } else if (poseChanged) {
            simulation->SetPose(s.proxy, s.position, s.rotation);
        }
    }
    if (s.refilter) simulation->Refilter(s.proxy);
    s.refilter = false;
}

// A trigger alone shrunk to nothing keeps its proxy, its pairs and its box, deaf: a detect zone
// does so for three frames at each re-detection, and leaving the world to enter it again cost
// its hundreds of pairs each time. One switched off leaves the world as before: a zone is off
// for as long as its footman holds a target, seconds, and the zones holding targets are those
// over the crowd; kept, their pairs were three times all the others (when tried). False for any
// other collider.
bool PhysicsSystem::IsDeaf(const ColliderSlot& s) const {
    return s.place == Place::Alone && s.proxy >= 0 && simulation->IsDeaf(s.proxy);
}

bool PhysicsSystem::GoDeaf(uint32_t index) {
    ColliderSlot& s = colliders[index];
    if (s.place != Place::Alone || !s.entry.trigger || s.proxy < 0) return false;
    if (!IsDeaf(s)) {
        simulation->SetDeaf(s.proxy, true);
        NoteParkCheckCollider(index);
    }
    return true;
}

// The shape and world pose from the fields and the transform as they are now; true when the
// shape differs from the one last read.
bool PhysicsSystem::ReadShapeAndPose(ColliderSlot& s, const Transform& t, const ColliderGeometry& geometry,
                                     const glm::vec3& scale) {
    ScaledShape shape;
    const bool valid = ScaleShape(geometry, scale, shape);
    const bool shapeChanged = valid != s.shapeValid || !(shape == s.shape);
    s.shape = shape;
    s.shapeValid = valid;
    s.geometry = geometry;
    s.scale = scale;
    s.position = t.TransformPoint(geometry.center);
    s.rotation = t.Rotation();
    s.version = t.Version();
    s.poseStale = false;
    return shapeChanged;
}

void PhysicsSystem::PlaceInBody(ColliderSlot& s) const {
    const Transform& t = bodies[static_cast<size_t>(s.body)].body->GetTransform();
    const glm::quat inverse = glm::inverse(t.Rotation());
    s.bodyOffset = inverse * (s.position - t.Position());
    s.bodyRotation = glm::normalize(inverse * s.rotation);
}

void PhysicsSystem::LeavePlace(uint32_t index) {
    ColliderSlot& s = colliders[index];
    NoteParkCheckCollider(index);
    if (s.place == Place::InBody && s.body >= 0) NoteParkCheckBody(static_cast<uint32_t>(s.body));
    if (s.place == Place::Alone) {
        simulation->DestroyProxy(s.proxy);
        s.proxy = -1;
    } else if (s.place == Place::InBody && s.body >= 0) {
        BodySlot& owner = bodies[static_cast<size_t>(s.body)];
        auto it = std::find(owner.parts.begin(), owner.parts.end(), index);
        if (it != owner.parts.end()) {
            owner.parts.erase(it);
            owner.partsDirty = true;
            NoteBuild(static_cast<uint32_t>(s.body));
        }
    }
    s.place = Place::None;
}

void PhysicsSystem::EnterPlace(uint32_t index, Place place) {
    ColliderSlot& s = colliders[index];
    s.place = place;
    NoteParkCheckCollider(index);
    if (place == Place::InBody) NoteParkCheckBody(static_cast<uint32_t>(s.body));
    if (place == Place::Alone) {
        ProxySetup setup;
        setup.owner = index;
        // Triggers stay awake to meet sleeping bodies; a plain collider that moved keeps moving.
        setup.motion = s.entry.trigger || s.moved ? ProxyMotion::Kinematic : ProxyMotion::Static;
        setup.trigger = s.entry.trigger;
        setup.position = s.position;
        setup.rotation = s.rotation;
        const ShapePart part{index, s.shape, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
        s.proxy = simulation->CreateProxy(setup, std::span<const ShapePart>(&part, 1));
    } else if (place == Place::InBody) {
        PlaceInBody(s);
        BodySlot& owner = bodies[static_cast<size_t>(s.body)];
        owner.parts.push_back(index);
        owner.partsDirty = true;
        NoteBuild(static_cast<uint32_t>(s.body));
    }
}

void PhysicsSystem::RetireCollider(uint32_t index) {
    LeavePlace(index);
    filter.Forget(index);
    ColliderSlot& s = colliders[index];
    s.collider.Reset();
    s.dead = true;
    s.retired = true;
    colliderParking[index] = kNotSynced;
    retiredColliders.push_back(index);
}

// The park pass. Kinematic proxies of solid colliders touch only triggers and dynamic bodies'
// colliders (see PairFilter::MayTouch). Those with no such collider on a layer theirs meets, and
// no joint to a dynamic body, are parked: they leave the simulation's world until that changes.
// Living soldiers' ragdoll bones, moved by the animation every step, are most of its proxies.
// The simulation keeps the record of what is parked; this pass decides it.
//
// The sync notes the slots whose inputs it changed; the pass looks again only at those, unless
// the reachable layers, a joint or a body's motion changed, or the simulation brought a parked
// proxy back into its world (only the pass takes one out, so the count tells). Bodies then
// colliders, in slot order: the calls that change anything are those of a look at every proxy,
// in the same order.
void PhysicsSystem::ParkUntouchable() {
    parkBroughtBack = false;
    if (activeLayers.size() < colliders.size()) activeLayers.resize(colliders.size(), -1);
    for (uint32_t c : parkCheckColliders) RecountActive(c);
    if (!parkAll && ReachableLayers() == parkPassReachable && simulation->OutOfWorldCount() == parkPassOut) {
        std::sort(parkCheckBodies.begin(), parkCheckBodies.end());
        parkCheckBodies.erase(std::unique(parkCheckBodies.begin(), parkCheckBodies.end()), parkCheckBodies.end());
        for (uint32_t i : parkCheckBodies) ParkBody(i);
        std::sort(parkCheckColliders.begin(), parkCheckColliders.end());
        parkCheckColliders.erase(std::unique(parkCheckColliders.begin(), parkCheckColliders.end()), parkCheckColliders.end());
        for (uint32_t c : parkCheckColliders) ParkCollider(c);
    } else {
        ParkAll();
    }
    parkCheckBodies.clear();
    parkCheckColliders.clear();
    parkAll = false;
    parkPassOut = simulation->OutOfWorldCount();
    timings.parkedProxyCount = parkPassOut;
}

void PhysicsSystem::ParkAll() {
    std::fill(activeCounts, activeCounts + PhysicsLayers::kCount, 0u);
    for (uint32_t c = 0; c < colliders.size(); ++c) {
        activeLayers[c] = ActiveLayerOf(c);
        if (activeLayers[c] >= 0) ++activeCounts[activeLayers[c]];
    }
    parkPassReachable = ReachableLayers();
    parkedLayers = 0;
    pinnedScratch.assign(bodies.size(), 0);
    // After SyncJoints a held joint's slots are those of its live bodies.
    for (const JointSlot& j : joints) {
        if (j.handleIndex < 0 || j.slotB < 0) continue;
        const size_t sa = static_cast<size_t>(j.slotA);
        const size_t sb = static_cast<size_t>(j.slotB);
        if (!bodies[sa].kinematic || !bodies[sb].kinematic) pinnedScratch[sa] = pinnedScratch[sb] = 1;
    }
    for (uint32_t i = 0; i < bodies.size(); ++i) ParkBody(i);
    for (uint32_t c = 0; c < colliders.size(); ++c) ParkCollider(c);
}

void PhysicsSystem::ParkBody(uint32_t index) {
    BodySlot& s = bodies[index];
    if (!s.used || s.proxy < 0 || !s.kinematic) return;  // a dynamic proxy is never parked
    bool touchable = index < pinnedScratch.size() && pinnedScratch[index] != 0;
    for (uint32_t part : s.parts) touchable = touchable || ((parkPassReachable >> colliders[part].entry.layer) & 1u) != 0;
    if (touchable && untracked[index]) {
        if (PhysicsBody* b = s.body.Get()) {
            TrackAgain(index, b->GetTransform());
        } else {
            untracked[index] = 0;  // the next sync retires it
        }
    }
    const bool wasParked = simulation->IsParked(s.proxy);
    simulation->SetParked(s.proxy, !touchable, false);
    if (wasParked && touchable) parkBroughtBack = true;
    if (!touchable) {
        for (uint32_t part : s.parts) parkedLayers |= 1u << colliders[part].entry.layer;
    }
}

void PhysicsSystem::ParkCollider(uint32_t index) {
    const ColliderSlot& c = colliders[index];
    if (!c.used || c.retired || c.place != Place::Alone || !c.moved || c.entry.trigger) return;
    simulation->SetParked(c.proxy, ((parkPassReachable >> c.entry.layer) & 1u) == 0);
}

// The layer of a trigger or of a dynamic body's collider, which kinematic ones may touch; -1 for others.
int8_t PhysicsSystem::ActiveLayerOf(uint32_t collider) const {
    const ColliderSlot& c = colliders[collider];
    if (!c.used || c.retired || c.place == Place::None) return -1;
    if (IsDeaf(c)) return -1;
    const bool active = c.entry.trigger || (c.place == Place::InBody && !bodies[static_cast<size_t>(c.body)].kinematic);
    return active ? static_cast<int8_t>(c.entry.layer) : int8_t{-1};
}

void PhysicsSystem::RecountActive(uint32_t collider) {
    if (collider >= activeLayers.size()) return;
    int8_t& counted = activeLayers[collider];
    if (counted >= 0) --activeCounts[counted];
    counted = ActiveLayerOf(collider);
    if (counted >= 0) ++activeCounts[counted];
}

uint32_t PhysicsSystem::ReachableLayers() const {
    uint32_t reachable = 0;
    for (int layer = 0; layer < PhysicsLayers::kCount; ++layer) {
        if (activeCounts[layer] > 0) reachable |= layers.CollisionMask(layer);
    }
    return reachable;
}

// ---------------------------------------------------------------------------------- joints

// A held joint between two parked bodies is out of the solver with them: what its fields say
// matters only once they come back, and BeforePhysicsStep reads it again then. Decided from
// jointParking and the simulation's record of parking alone, neither its slot nor its component
// is read meanwhile (every living soldier's ragdoll joints, every step).
void PhysicsSystem::SyncJoints(bool skipParked) {
    jointsToSync.clear();
    for (uint32_t i = 0; i < jointParking.size(); ++i) {
        const JointParking& r = jointParking[i];
        if (r.index == kNotSynced || (skipParked && ParkedHeld(r))) continue;
        jointsToSync.push_back(i);
    }
    SweepSlots<ConeTwistJoint>(
        static_cast<uint32_t>(jointsToSync.size()),
        [this](uint32_t k) { PrefetchBytes(&joints[jointsToSync[k]], sizeof(JointSlot)); },
        [this](uint32_t k) { Object::PrefetchEntry(joints[jointsToSync[k]].joint.GetHandle()); },
        [this](uint32_t k) {
            const JointSlot& s = joints[jointsToSync[k]];
            ConeTwistJoint* j = s.joint.Get();
            if (j) PrefetchBytes(j, sizeof(ConeTwistJoint));
            if (s.slotA >= 0) PrefetchBytes(&bodies[static_cast<size_t>(s.slotA)], sizeof(BodySlot));
            if (s.slotB >= 0) PrefetchBytes(&bodies[static_cast<size_t>(s.slotB)], sizeof(BodySlot));
            return j;
        },
        [](uint32_t, const ConeTwistJoint&) {},
        [this](uint32_t k, ConeTwistJoint* j) {
            const uint32_t i = jointsToSync[k];
            SyncJoint(i, j);
            jointParking[i] = ParkingOf(joints[i]);
        });
}

// A held joint between two bodies, as its sync left it.
PhysicsSystem::JointParking PhysicsSystem::ParkingOf(const JointSlot& s) const {
    JointParking r;
    if (!s.used) {
        r.index = kNotSynced;
    } else if (s.live && !s.dead && s.handleIndex >= 0 && s.slotA >= 0 && s.slotB >= 0) {
        r = {s.handleIndex, s.handleGeneration};
    }
    return r;
}

bool PhysicsSystem::IsParked(uint32_t body) const {
    const int32_t proxy = bodies[body].proxy;
    return proxy >= 0 && simulation->IsParked(proxy);
}

bool PhysicsSystem::ParkedHeld(const JointParking& r) const {
    return r.index >= 0 && simulation->AreJointBodiesParked({r.index, r.generation});
}

void PhysicsSystem::SyncJoint(uint32_t index, ConeTwistJoint* j) {
    JointSlot& s = joints[index];
    if (!j || s.dead) {
        ReleaseJoint(s);
        joints[index] = JointSlot{};
        freeJoints.push_back(index);
        return;
    }
    if (!s.live) {
        ReleaseJoint(s);
        return;
    }
    if (HoldsAsMade(s, *j)) {
        const glm::vec3 limits(j->swingLimit, j->swingLimit2, j->twistLimit);
        if (limits != s.limits) {
            s.limits = limits;
            simulation->SetConeLimits({s.handleIndex, s.handleGeneration}, LimitsOf(limits));
        }
        return;
    }
    PhysicsBody* a = s.bodyA.Get();
    if (!a || &a->GetSceneObject() != &j->GetSceneObject()) {
        a = j->GetSceneObject().GetComponent<PhysicsBody>();
        s.bodyA = Ref<PhysicsBody>(a);
    }
    if (!a) {
        if (!s.warned) {
            Log::Warning("the joint on '" + j->GetSceneObject().Name() + "' needs a physics body on the same object");
            s.warned = true;
        }
        ReleaseJoint(s);
        return;
    }
    PhysicsBody* b = j->connectedBody.Get();
    const int32_t proxyA = a->physicsSlot >= 0 ? bodies[static_cast<size_t>(a->physicsSlot)].proxy : -1;
    const int32_t proxyB = b && b->physicsSlot >= 0 ? bodies[static_cast<size_t>(b->physicsSlot)].proxy : -1;
    if (proxyA < 0 || (b && proxyB < 0) || a == b) {
        ReleaseJoint(s);  // waits until both bodies are simulated
        return;
    }
    const uint64_t epochA = bodies[static_cast<size_t>(a->physicsSlot)].epoch;
    const uint64_t epochB = b ? bodies[static_cast<size_t>(b->physicsSlot)].epoch : 0;
    const glm::vec3 limits(j->swingLimit, j->swingLimit2, j->twistLimit);
    const bool framesChanged =
        j->anchor != s.anchor || j->twistAxis != s.twistAxis || j->swingAxis != s.swingAxis || !(s.bodyB == b);
    const JointHandle held{s.handleIndex, s.handleGeneration};
    if (simulation->IsJointAlive(held) && epochA == s.epochA && epochB == s.epochB && !framesChanged &&
        j->collideConnected == s.collideConnected) {
        if (limits != s.limits) {
            s.limits = limits;
            simulation->SetConeLimits(held, LimitsOf(limits));
        }
        return;
    }
    ReleaseJoint(s);
    if (!s.framesReady || framesChanged) {
        ComputeJointFrames(s, *j, *a, b);
        s.bodyB = Ref<PhysicsBody>(b);
    }
    const JointFrames frames{s.framePositionA, s.frameRotationA, s.framePositionB, s.frameRotationB};
    const JointHandle made = simulation->CreateConeTwist(proxyA, proxyB, frames, LimitsOf(limits), j->collideConnected);
    s.handleIndex = made.index;
    s.handleGeneration = made.generation;
    parkAll = true;
    s.slotA = a->physicsSlot;
    s.slotB = b ? b->physicsSlot : -1;
    s.epochA = epochA;
    s.epochB = epochB;
    s.limits = limits;
    s.collideConnected = j->collideConnected;
}

// Whether a held joint between two bodies is as it was made, from the slots alone: a body's slot
// keeps its epoch only while the same body keeps the same proxy there.
bool PhysicsSystem::HoldsAsMade(const JointSlot& s, const ConeTwistJoint& j) const {
    if (s.handleIndex < 0 || s.slotA < 0 || s.slotB < 0) return false;  // held to the world: the full check
    const BodySlot& a = bodies[static_cast<size_t>(s.slotA)];
    const BodySlot& b = bodies[static_cast<size_t>(s.slotB)];
    return a.proxy >= 0 && a.epoch == s.epochA && b.proxy >= 0 && b.epoch == s.epochB &&
           j.connectedBody.GetHandle() == b.body.GetHandle() && s.bodyB.GetHandle() == b.body.GetHandle() &&
           j.anchor == s.anchor && j.twistAxis == s.twistAxis && j.swingAxis == s.swingAxis &&
           j.collideConnected == s.collideConnected && simulation->IsJointAlive({s.handleIndex, s.handleGeneration});
}

void PhysicsSystem::ComputeJointFrames(JointSlot& s, const ConeTwistJoint& j, const PhysicsBody& a,
                                       const PhysicsBody* b) const {
    const Transform& ta = a.GetTransform();
    const glm::vec3 anchorWorld = ta.TransformPoint(j.anchor);
    const glm::quat basis = JointBasis(j.twistAxis, j.swingAxis);
    const glm::quat inverseA = glm::inverse(ta.Rotation());
    s.framePositionA = inverseA * (anchorWorld - ta.Position());
    s.frameRotationA = basis;
    if (b) {
        const Transform& tb = b->GetTransform();
        const glm::quat inverseB = glm::inverse(tb.Rotation());
        s.framePositionB = inverseB * (anchorWorld - tb.Position());
        s.frameRotationB = glm::normalize(inverseB * ta.Rotation() * basis);
    }
    s.anchor = j.anchor;
    s.twistAxis = j.twistAxis;
    s.swingAxis = j.swingAxis;
    s.framesReady = true;
}

void PhysicsSystem::ReleaseJoint(JointSlot& s) {
    if (s.handleIndex < 0) return;
    parkAll = true;
    simulation->DestroyJoint({s.handleIndex, s.handleGeneration});
    s.handleIndex = -1;
}

}  // namespace legion
