// The side of PhysicsWorld that hands the simulation what changed since the last step.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "platform/physics/bullet/bullet_world.h"
#include "platform/core/log.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_collider.h"
#include "platform/physics/physics_collision_box.h"
#include "platform/physics/physics_collision_capsule.h"
#include "platform/physics/physics_collision_sphere.h"
#include "platform/physics/physics_cone_twist_joint.h"
#include "platform/physics/physics_world.h"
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

// What every push reads of every body and collider slot lies in its first line or two (see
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

void PhysicsWorld::Push() {
    const uint64_t layersVersion = layers.Version();
    const bool layersChanged = layersVersion != pushedLayersVersion;
    pushedLayersVersion = layersVersion;
    if (layersChanged) restAll = true;
    PushBodies();
    PushColliders();
    resolveAll = false;
    BuildBodies();
    // Unless something structural changed or a body woke since the last rest, every body that
    // rested then rests still, and so do the joints between two of them.
    PushJoints(!restAll && simulation->DormantCount() == restedDormant);
    if (layersChanged) simulation->RefilterAll();
}

// ---------------------------------------------------------------------------------- bodies

// A body resting unfollowed has nothing to hand over until it comes back (RestBody, a query) or
// is told of (NoteBodyChanged: switched, removed, its motion set), so its slot is not read.
void PhysicsWorld::PushBodies() {
    bodiesToPush.clear();
    for (uint32_t i = 0; i < bodies.size(); ++i) {
        if (!unfollowed[i] || bodyNoted[i]) bodiesToPush.push_back(i);
    }
    SweepSlots<PhysicsBody>(
        static_cast<uint32_t>(bodiesToPush.size()), [this](uint32_t k) { PrefetchBytes(&bodies[bodiesToPush[k]], kSlotFront); },
        [this](uint32_t k) { Object::PrefetchEntry(bodies[bodiesToPush[k]].body.GetHandle()); },
        [this](uint32_t k) {
            const BodySlot& s = bodies[bodiesToPush[k]];
            PhysicsBody* b = s.used ? s.body.Get() : nullptr;
            if (b) {
                PrefetchBytes(&s, sizeof(BodySlot));
                PrefetchBytes(b, sizeof(PhysicsBody));
            }
            return b;
        },
        [this](uint32_t k, const PhysicsBody& b) {
            if (!Dormant(bodiesToPush[k])) PrefetchBytes(&b.GetTransform(), sizeof(Transform));
        },
        [this](uint32_t k, PhysicsBody* b) {
            const uint32_t i = bodiesToPush[k];
            bodyNoted[i] = 0;
            if (bodies[i].used) PushBodyChanges(i, b);
        });
}

void PhysicsWorld::PushBodyChanges(uint32_t index, PhysicsBody* b) {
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
    // Nothing can touch a resting kinematic body, so its transform is not read while it rests:
    // it is put where the transform is then once it comes back (RestBody, FollowRestingFor, or
    // here when it turns dynamic), at rest. Living soldiers' ragdoll bones rest all their lives.
    if (Dormant(index) && kinematic && s.kinematic) {
        unfollowed[index] = 1;
        return;
    }
    if (s.settingsNoted) {
        s.settingsNoted = false;
        ++timings.settingReads;
        const float mass = UsableMass(b->mass);
        if (kinematic != s.kinematic || (!kinematic && mass != s.mass)) {
            if (kinematic != s.kinematic) restAll = true;
            s.kinematic = kinematic;
            s.mass = mass;
            filter.SetBodyDynamic(index + 1, !kinematic);
            simulation->SetMotion(s.proxy, kinematic ? ProxyMotion::Kinematic : ProxyMotion::Dynamic, mass);
        }
        ApplyBodySettings(s, *b, false);
    }
    Transform& t = b->GetSceneObject().GetTransform();
    if (unfollowed[index]) {
        FollowAgain(index, t);
    } else if (t.Version() != s.version) {
        simulation->SetPose(s.proxy, t.Position(), t.Rotation());
        s.version = t.Version();
    }
    if (s.hasPending && !s.kinematic) ApplyPending(s);
}

void PhysicsWorld::FollowAgain(uint32_t index, const Transform& t) {
    BodySlot& s = bodies[index];
    simulation->PlaceAt(s.proxy, t.Position(), t.Rotation());
    s.version = t.Version();
    unfollowed[index] = 0;
}

// A query sees every resting body it could meet where its transform is now.
void PhysicsWorld::FollowRestingFor(uint32_t layerMask) {
    if ((restingLayers & layerMask) == 0) return;
    for (uint32_t i = 0; i < bodies.size(); ++i) {
        if (!unfollowed[i]) continue;
        const BodySlot& s = bodies[i];
        const bool seen = std::any_of(s.parts.begin(), s.parts.end(),
                                      [&](uint32_t part) { return ((layerMask >> colliders[part].entry.layer) & 1u) != 0; });
        if (!seen) continue;
        if (PhysicsBody* b = s.body.Get()) FollowAgain(i, b->GetTransform());
    }
}

void PhysicsWorld::ApplyBodySettings(BodySlot& s, const PhysicsBody& b, bool force) {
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

void PhysicsWorld::ApplyPending(BodySlot& s) {
    if (s.setVelocity) simulation->SetLinearVelocity(s.proxy, s.pendingVelocity);
    if (s.setAngularVelocity) simulation->SetAngularVelocity(s.proxy, s.pendingAngularVelocity);
    for (int kind = 0; kind < 4; ++kind) {
        PendingPush& p = s.pending[kind];
        if (p.linear != glm::vec3(0.0f) || p.angular != glm::vec3(0.0f)) {
            simulation->Push(s.proxy, static_cast<ForceKind>(kind), p.linear, p.angular);
        }
        p = PendingPush{};
    }
    s.setVelocity = false;
    s.setAngularVelocity = false;
    s.hasPending = false;
}

void PhysicsWorld::MapBody(uint32_t index, const SceneObject& object) {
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

void PhysicsWorld::UnmapBody(uint32_t index) {
    BodySlot& s = bodies[index];
    if (!s.mapped) return;
    BodyOfObject& entry = bodyOfObject[s.object.index];
    if (entry.generation == s.object.generation && entry.body == static_cast<int32_t>(index)) entry = BodyOfObject{};
    s.mapped = false;
    resolveAll = true;
}

void PhysicsWorld::DropBodyProxy(uint32_t index) {
    BodySlot& s = bodies[index];
    if (s.proxy >= 0) {
        simulation->DestroyProxy(s.proxy);
        s.proxy = -1;
    }
    unfollowed[index] = 0;
    restEpoch[index] = 0;
    NoteRestBody(index);
    for (uint32_t part : s.parts) {
        colliders[part].place = Place::None;
        colliders[part].body = -1;
        NoteRestCollider(part);
        NoteColliderChanged(part);
    }
    s.parts.clear();
    s.partsDirty = false;
}

void PhysicsWorld::RetireBody(uint32_t index) {
    DropBodyProxy(index);
    UnmapBody(index);
    bodies[index] = BodySlot{};
    freeBodies.push_back(index);
}

int32_t PhysicsWorld::ResolveBody(const SceneObject& object) const {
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
void PhysicsWorld::BuildBodies() {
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
            if (b->kinematic != s.kinematic) restAll = true;
            s.kinematic = b->kinematic;
            NoteRestBody(i);
            for (uint32_t part : s.parts) NoteRestCollider(part);
            s.mass = UsableMass(b->mass);
            filter.SetBodyDynamic(i + 1, !s.kinematic);
            ProxySetup setup;
            setup.owner = i;
            setup.motion = s.kinematic ? ProxyMotion::Kinematic : ProxyMotion::Dynamic;
            setup.mass = s.mass;
            setup.position = t.Position();
            setup.rotation = t.Rotation();
            s.proxy = simulation->CreateProxy(setup, partScratch);
            unfollowed[i] = 0;
            restEpoch[i] = 0;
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
            NoteRestBody(i);
        }
        if (s.refilter) {
            simulation->Refilter(s.proxy);
            s.refilter = false;
        }
    }
    bodiesToBuild.clear();
}

void PhysicsWorld::GatherParts(const BodySlot& s) {
    partScratch.clear();
    for (uint32_t part : s.parts) {
        const ColliderSlot& c = colliders[part];
        partScratch.push_back({part, c.shape, c.bodyOffset, c.bodyRotation});
    }
}

// ---------------------------------------------------------------------------------- colliders

// A solid collider on the object of a body that rests unfollowed (a living soldier's bones): like
// the body, nothing can touch it, so neither its slot, its component nor its object is read while
// the body rests. Its fields are read again once the body comes back, and what changed meanwhile
// is handed over then; the layers of objects are announced (NoteObjectLayerChanged), since a layer
// could make the body touchable, and so are the collider's own switches, removal and ignored pairs
// (NoteColliderChanged). What a slot shares its rest with is known from its last push.
int32_t PhysicsWorld::RestOf(const ColliderSlot& s) const {
    if (!s.used || s.retired) return kNotPushed;
    if (s.place != Place::InBody || s.body < 0 || s.refilter || !s.live || s.dead) return kPushAlways;
    return bodies[static_cast<size_t>(s.body)].object.index == s.entry.objectKey ? s.body : kPushAlways;
}

void PhysicsWorld::PushColliders() {
    const bool skipResting = !resolveAll && !objectLayersChanged;
    objectLayersChanged = false;
    collidersToPush.clear();
    for (uint32_t i = 0; i < colliderRest.size(); ++i) {
        const int32_t rest = colliderRest[i];
        if (rest == kNotPushed || (skipResting && rest >= 0 && unfollowed[static_cast<size_t>(rest)])) continue;
        collidersToPush.push_back(i);
    }
    SweepSlots<Collider>(
        static_cast<uint32_t>(collidersToPush.size()),
        [this](uint32_t k) { PrefetchBytes(&colliders[collidersToPush[k]], kSlotFront); },
        [this](uint32_t k) {
            const ColliderSlot& s = colliders[collidersToPush[k]];
            // All the collider's push reads of its body's slot lies at its front.
            if (s.body >= 0) PrefetchBytes(&bodies[static_cast<size_t>(s.body)], kSlotFront);
            Object::PrefetchEntry(s.collider.GetHandle());
        },
        [this](uint32_t k) {
            const ColliderSlot& s = colliders[collidersToPush[k]];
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
            const uint32_t i = collidersToPush[k];
            PushColliderChanges(i, c);
            colliderRest[i] = RestOf(colliders[i]);
        });
}

void PhysicsWorld::PushColliderChanges(uint32_t index, Collider* c) {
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
    // With its body resting and unfollowed, it is read again when the body comes back.
    const bool bodyUnfollowed = onOwnBody && unfollowed[static_cast<size_t>(s.body)];
    if ((moved && !bodyUnfollowed) || !(geometry == s.geometry)) {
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
        NoteRestCollider(index);
        if (s.place == Place::InBody) NoteRestBody(static_cast<uint32_t>(s.body));
    }
    if (s.place == Place::Alone) {
        if (poseChanged) {
            if (!s.entry.trigger && !s.moved) {
                s.moved = true;
                simulation->SetMotion(s.proxy, ProxyMotion::Kinematic, 0.0f);
                NoteRestCollider(index);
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

// The shape and world pose from the fields and the transform as they are now; true when the
// shape differs from the one last read.
bool PhysicsWorld::ReadShapeAndPose(ColliderSlot& s, const Transform& t, const ColliderGeometry& geometry,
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

void PhysicsWorld::PlaceInBody(ColliderSlot& s) const {
    const Transform& t = bodies[static_cast<size_t>(s.body)].body->GetTransform();
    const glm::quat inverse = glm::inverse(t.Rotation());
    s.bodyOffset = inverse * (s.position - t.Position());
    s.bodyRotation = glm::normalize(inverse * s.rotation);
}

void PhysicsWorld::LeavePlace(uint32_t index) {
    ColliderSlot& s = colliders[index];
    NoteRestCollider(index);
    if (s.place == Place::InBody && s.body >= 0) NoteRestBody(static_cast<uint32_t>(s.body));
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

void PhysicsWorld::EnterPlace(uint32_t index, Place place) {
    ColliderSlot& s = colliders[index];
    s.place = place;
    NoteRestCollider(index);
    if (place == Place::InBody) NoteRestBody(static_cast<uint32_t>(s.body));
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

void PhysicsWorld::RetireCollider(uint32_t index) {
    LeavePlace(index);
    filter.Forget(index);
    ColliderSlot& s = colliders[index];
    s.collider.Reset();
    s.dead = true;
    s.retired = true;
    colliderRest[index] = kNotPushed;
    retiredColliders.push_back(index);
}

// Kinematic proxies of solid colliders touch only triggers and dynamic bodies' colliders (see
// PairFilter::MayTouch). Those with no such collider on a layer theirs meets, and no joint to a
// dynamic body, leave the simulation's broadphase until that changes: living soldiers' ragdoll
// bones, moved by the animation every step, are most of the world's proxies.
//
// The push notes the slots whose inputs it changed; the rest looks again only at those, unless
// the reachable layers, a joint or a body's motion changed, or the simulation woke a proxy (only
// the rest puts one to rest, so the count tells). Bodies then colliders, in slot order: the calls
// that change anything are those of a look at every proxy, in the same order.
void PhysicsWorld::RestUntouchable() {
    restWoke = false;
    if (activeLayers.size() < colliders.size()) activeLayers.resize(colliders.size(), -1);
    for (uint32_t c : restColliders) RecountActive(c);
    if (!restAll && ReachableLayers() == restedReachable && simulation->DormantCount() == restedDormant) {
        std::sort(restBodies.begin(), restBodies.end());
        restBodies.erase(std::unique(restBodies.begin(), restBodies.end()), restBodies.end());
        for (uint32_t i : restBodies) RestBody(i);
        std::sort(restColliders.begin(), restColliders.end());
        restColliders.erase(std::unique(restColliders.begin(), restColliders.end()), restColliders.end());
        for (uint32_t c : restColliders) RestCollider(c);
    } else {
        RestAll();
    }
    restBodies.clear();
    restColliders.clear();
    restAll = false;
    restedDormant = simulation->DormantCount();
    timings.restingProxies = restedDormant;
}

void PhysicsWorld::RestAll() {
    std::fill(activeCounts, activeCounts + PhysicsLayers::kCount, 0u);
    for (uint32_t c = 0; c < colliders.size(); ++c) {
        activeLayers[c] = ActiveLayerOf(c);
        if (activeLayers[c] >= 0) ++activeCounts[activeLayers[c]];
    }
    restedReachable = ReachableLayers();
    restingLayers = 0;
    pinnedScratch.assign(bodies.size(), 0);
    // After PushJoints a held joint's slots are those of its live bodies.
    for (const JointSlot& j : joints) {
        if (j.handleIndex < 0 || j.slotB < 0) continue;
        const size_t sa = static_cast<size_t>(j.slotA);
        const size_t sb = static_cast<size_t>(j.slotB);
        if (!bodies[sa].kinematic || !bodies[sb].kinematic) pinnedScratch[sa] = pinnedScratch[sb] = 1;
    }
    for (uint32_t i = 0; i < bodies.size(); ++i) RestBody(i);
    for (uint32_t c = 0; c < colliders.size(); ++c) RestCollider(c);
}

void PhysicsWorld::RestBody(uint32_t index) {
    BodySlot& s = bodies[index];
    if (!s.used || s.proxy < 0 || !s.kinematic) {
        restEpoch[index] = 0;
        return;
    }
    bool touchable = index < pinnedScratch.size() && pinnedScratch[index] != 0;
    for (uint32_t part : s.parts) touchable = touchable || ((restedReachable >> colliders[part].entry.layer) & 1u) != 0;
    if (touchable && unfollowed[index]) {
        if (PhysicsBody* b = s.body.Get()) {
            FollowAgain(index, b->GetTransform());
        } else {
            unfollowed[index] = 0;  // the next push retires it
        }
    }
    simulation->SetDormant(s.proxy, !touchable, false);
    if (Dormant(index) && touchable) restWoke = true;
    restEpoch[index] = touchable ? 0 : s.epoch;
    if (!touchable) {
        for (uint32_t part : s.parts) restingLayers |= 1u << colliders[part].entry.layer;
    }
}

void PhysicsWorld::RestCollider(uint32_t index) {
    const ColliderSlot& c = colliders[index];
    if (!c.used || c.retired || c.place != Place::Alone || !c.moved || c.entry.trigger) return;
    simulation->SetDormant(c.proxy, ((restedReachable >> c.entry.layer) & 1u) == 0);
}

// The layer of a trigger or of a dynamic body's collider, which kinematic ones may touch; -1 for others.
int8_t PhysicsWorld::ActiveLayerOf(uint32_t collider) const {
    const ColliderSlot& c = colliders[collider];
    if (!c.used || c.retired || c.place == Place::None) return -1;
    const bool active = c.entry.trigger || (c.place == Place::InBody && !bodies[static_cast<size_t>(c.body)].kinematic);
    return active ? static_cast<int8_t>(c.entry.layer) : int8_t{-1};
}

void PhysicsWorld::RecountActive(uint32_t collider) {
    if (collider >= activeLayers.size()) return;
    int8_t& counted = activeLayers[collider];
    if (counted >= 0) --activeCounts[counted];
    counted = ActiveLayerOf(collider);
    if (counted >= 0) ++activeCounts[counted];
}

uint32_t PhysicsWorld::ReachableLayers() const {
    uint32_t reachable = 0;
    for (int layer = 0; layer < PhysicsLayers::kCount; ++layer) {
        if (activeCounts[layer] > 0) reachable |= layers.CollisionMask(layer);
    }
    return reachable;
}

// ---------------------------------------------------------------------------------- joints

// A held joint between two resting bodies is out of the solver with them: what its fields say
// matters only once they come back, and BeforePhysicsStep reads it again then. Decided from
// jointRest and restEpoch alone, neither its slot nor its component is read meanwhile (every
// living soldier's ragdoll joints, every step).
void PhysicsWorld::PushJoints(bool skipResting) {
    jointsToPush.clear();
    for (uint32_t i = 0; i < jointRest.size(); ++i) {
        const JointRest& r = jointRest[i];
        if (r.slotA == kNotPushed || (skipResting && RestsHeld(r))) continue;
        jointsToPush.push_back(i);
    }
    SweepSlots<ConeTwistJoint>(
        static_cast<uint32_t>(jointsToPush.size()),
        [this](uint32_t k) { PrefetchBytes(&joints[jointsToPush[k]], sizeof(JointSlot)); },
        [this](uint32_t k) { Object::PrefetchEntry(joints[jointsToPush[k]].joint.GetHandle()); },
        [this](uint32_t k) {
            const JointSlot& s = joints[jointsToPush[k]];
            ConeTwistJoint* j = s.joint.Get();
            if (j) PrefetchBytes(j, sizeof(ConeTwistJoint));
            if (s.slotA >= 0) PrefetchBytes(&bodies[static_cast<size_t>(s.slotA)], sizeof(BodySlot));
            if (s.slotB >= 0) PrefetchBytes(&bodies[static_cast<size_t>(s.slotB)], sizeof(BodySlot));
            return j;
        },
        [](uint32_t, const ConeTwistJoint&) {},
        [this](uint32_t k, ConeTwistJoint* j) {
            const uint32_t i = jointsToPush[k];
            PushJoint(i, j);
            jointRest[i] = RestOf(joints[i]);
        });
}

// A held joint between two bodies, as its push left it.
PhysicsWorld::JointRest PhysicsWorld::RestOf(const JointSlot& s) const {
    JointRest r;
    if (!s.used) {
        r.slotA = kNotPushed;
    } else if (s.live && !s.dead && s.handleIndex >= 0 && s.slotA >= 0 && s.slotB >= 0) {
        r = {s.slotA, s.slotB, s.epochA, s.epochB};
    }
    return r;
}

bool PhysicsWorld::RestsHeld(const JointRest& r) const {
    return r.slotA >= 0 && restEpoch[static_cast<size_t>(r.slotA)] == r.epochA &&
           restEpoch[static_cast<size_t>(r.slotB)] == r.epochB;
}

void PhysicsWorld::PushJoint(uint32_t index, ConeTwistJoint* j) {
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
    const int32_t proxyA = a->worldSlot >= 0 ? bodies[static_cast<size_t>(a->worldSlot)].proxy : -1;
    const int32_t proxyB = b && b->worldSlot >= 0 ? bodies[static_cast<size_t>(b->worldSlot)].proxy : -1;
    if (proxyA < 0 || (b && proxyB < 0) || a == b) {
        ReleaseJoint(s);  // waits until both bodies are simulated
        return;
    }
    const uint64_t epochA = bodies[static_cast<size_t>(a->worldSlot)].epoch;
    const uint64_t epochB = b ? bodies[static_cast<size_t>(b->worldSlot)].epoch : 0;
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
    restAll = true;
    s.slotA = a->worldSlot;
    s.slotB = b ? b->worldSlot : -1;
    s.epochA = epochA;
    s.epochB = epochB;
    s.limits = limits;
    s.collideConnected = j->collideConnected;
}

// Whether a held joint between two bodies is as it was made, from the slots alone: a body's slot
// keeps its epoch only while the same body keeps the same proxy there.
bool PhysicsWorld::HoldsAsMade(const JointSlot& s, const ConeTwistJoint& j) const {
    if (s.handleIndex < 0 || s.slotA < 0 || s.slotB < 0) return false;  // held to the world: the full check
    const BodySlot& a = bodies[static_cast<size_t>(s.slotA)];
    const BodySlot& b = bodies[static_cast<size_t>(s.slotB)];
    return a.proxy >= 0 && a.epoch == s.epochA && b.proxy >= 0 && b.epoch == s.epochB &&
           j.connectedBody.GetHandle() == b.body.GetHandle() && s.bodyB.GetHandle() == b.body.GetHandle() &&
           j.anchor == s.anchor && j.twistAxis == s.twistAxis && j.swingAxis == s.swingAxis &&
           j.collideConnected == s.collideConnected && simulation->IsJointAlive({s.handleIndex, s.handleGeneration});
}

void PhysicsWorld::ComputeJointFrames(JointSlot& s, const ConeTwistJoint& j, const PhysicsBody& a, const PhysicsBody* b) const {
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

void PhysicsWorld::ReleaseJoint(JointSlot& s) {
    if (s.handleIndex < 0) return;
    restAll = true;
    simulation->DestroyJoint({s.handleIndex, s.handleGeneration});
    s.handleIndex = -1;
}

}  // namespace legion
