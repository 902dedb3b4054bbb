/*
 * Connects the physics components to the simulation. Colliders, bodies and joints get slots in
 * flat lists, and switching or removing one is noted there until a sync takes it up.
 * BeforePhysicsStep syncs; PhysicsStep then advances the simulation, compares the touching pairs,
 * calls the hooks and writes moved bodies back to their transforms, in that order. Collider slots
 * are the shared key of the pair filter, the tracker and the query results, so a removed
 * collider's slot is freed only after a step has forgotten its pairs. Casts and overlap searches
 * sync first, so they too see noted changes.
 */
#include "platform/physics/physics_system.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/physics/bullet/bullet_simulation.h"
#include "platform/core/component.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_collider.h"
#include "platform/physics/physics_cone_twist_joint.h"
#include "platform/core/scene_object.h"
#include "platform/core/reserve_at_least.h"

namespace legion {

namespace {

using StopwatchClock = std::chrono::steady_clock;

double SecondsSince(StopwatchClock::time_point start) {
    return std::chrono::duration<double>(StopwatchClock::now() - start).count();
}

// Casts are cut to this length, so that an infinite distance still gives a finite end point.
constexpr float kLongestCast = 1e5f;

int Depth(const Transform& t) {
    int depth = 0;
    // A root has depth 0. The walk goes up to the root on each call.
    for (const Transform* p = t.Parent(); p; p = p->Parent()) ++depth;
    return depth;
}

Contact Flipped(const Contact& c) {
    // The same contact seen from the other collider: the two change places and the normals and
    // relative velocity change sign, while the point positions stay as copied.
    Contact f = c;
    f.own = c.other;
    f.other = c.own;
    for (int i = 0; i < c.pointCount; ++i) f.points[static_cast<size_t>(i)].normal = -c.points[static_cast<size_t>(i)].normal;
    f.normal = -c.normal;
    f.relativeVelocity = -c.relativeVelocity;
    return f;
}

}  // namespace

// The filter reads the layers and the simulation is handed the filter, so the simulation has to be
// the last of the three to be made.
PhysicsSystem::PhysicsSystem() : filter(layers), simulation(std::make_unique<BulletSimulation>(filter)) {
    // Nothing has been built under an earlier matrix, so the present version counts as synced.
    syncedLayersVersion = layers.Version();
}

PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::SetGravity(const glm::vec3& value) {
    gravity = value;
    simulation->SetGravity(value);
}

// ---------------------------------------------------------------------------------- registration

uint32_t PhysicsSystem::SlotOf(Collider& c) {
    // The slot is made on first use: switching a collider or ignoring a pair may ask for it before
    // AddCollider does, and later calls find it here.
    if (c.physicsSlot >= 0) return static_cast<uint32_t>(c.physicsSlot);
    uint32_t index;
    if (!freeColliders.empty()) {
        index = freeColliders.back();
        freeColliders.pop_back();
    } else {
        index = static_cast<uint32_t>(colliders.size());
        colliders.emplace_back();
        // This list runs parallel to the colliders, so the two must grow together.
        colliderParking.push_back(kSyncAlways);
        // The lists of slot numbers get room for as many slots as the collider list can hold, so
        // that noting or freeing one later need not allocate.
        ReserveAtLeast(freeColliders, colliders.capacity());
        ReserveAtLeast(retiredColliders, colliders.capacity());
        ReserveAtLeast(collidersToSync, colliders.capacity());
    }
    NoteColliderChanged(index);
    // The reference is taken after the list has grown, since growing may move the slots.
    ColliderSlot& s = colliders[index];
    s = ColliderSlot{};
    s.collider = Ref<Collider>(&c);
    s.used = true;
    // A new slot counts as switched off until SetColliderLive turns it on. The count must be up to
    // date before KeepPairRoom, which sizes the simulation's room by it.
    ++offColliders;
    s.listeners = ShareListeners(c.GetSceneObject());
    c.physicsSlot = static_cast<int32_t>(index);
    KeepPairRoom();
    return index;
}

void PhysicsSystem::AddCollider(Collider& c) { SlotOf(c); }

void PhysicsSystem::SetColliderLive(Collider& c, bool live) {
    const uint32_t index = SlotOf(c);
    // The count moves only on a real change, so repeated calls with the same state do not skew it.
    if (colliders[index].live != live) live ? --offColliders : ++offColliders;
    colliders[index].live = live;
    NoteColliderChanged(index);
}

void PhysicsSystem::RemoveCollider(Collider& c) {
    if (c.physicsSlot < 0) return;
    // A live collider has already left the count of those switched off; only one that is off still
    // has to.
    if (!colliders[static_cast<size_t>(c.physicsSlot)].live) --offColliders;
    // The slot stays occupied but dead, because touching pairs may still name it. The component
    // lets go of it at once, so a second removal does nothing.
    colliders[static_cast<size_t>(c.physicsSlot)].dead = true;
    ReleaseListeners(static_cast<uint32_t>(c.physicsSlot));
    NoteColliderChanged(static_cast<uint32_t>(c.physicsSlot));
    c.physicsSlot = -1;
}

int32_t PhysicsSystem::SlotOf(PhysicsBody& b) {
    if (b.physicsSlot >= 0) return b.physicsSlot;
    uint32_t index;
    if (!freeBodies.empty()) {
        index = freeBodies.back();
        freeBodies.pop_back();
    } else {
        index = static_cast<uint32_t>(bodies.size());
        bodies.emplace_back();
        // Both flag lists run parallel to the bodies.
        untracked.push_back(0);
        bodyNoted.push_back(0);
        ReserveAtLeast(freeBodies, bodies.capacity());
        ReserveAtLeast(bodiesToBuild, bodies.capacity());
        ReserveAtLeast(bodiesToSync, bodies.capacity());
    }
    // A reused slot may still carry the flag of the body that had it before.
    untracked[index] = 0;
    NoteBodyChanged(index);
    BodySlot& s = bodies[index];
    s = BodySlot{};
    s.body = Ref<PhysicsBody>(&b);
    s.used = true;
    ++offBodies;
    b.physicsSlot = static_cast<int32_t>(index);
    KeepPairRoom();
    return b.physicsSlot;
}

void PhysicsSystem::AddBody(PhysicsBody& b) { SlotOf(b); }

void PhysicsSystem::SetBodyLive(PhysicsBody& b, bool live) {
    const auto index = static_cast<uint32_t>(SlotOf(b));
    if (bodies[index].live != live) live ? --offBodies : ++offBodies;
    bodies[index].live = live;
    NoteBodyChanged(index);
}

void PhysicsSystem::NoteBodyChanged(const PhysicsBody& b) {
    // A body without a slot needs no note: making its slot notes it.
    if (b.physicsSlot >= 0) NoteBodyChanged(static_cast<uint32_t>(b.physicsSlot));
}

void PhysicsSystem::RemoveBody(PhysicsBody& b) {
    if (b.physicsSlot < 0) return;
    if (!bodies[static_cast<size_t>(b.physicsSlot)].live) --offBodies;
    bodies[static_cast<size_t>(b.physicsSlot)].dead = true;
    NoteBodyChanged(static_cast<uint32_t>(b.physicsSlot));
    b.physicsSlot = -1;
}

void PhysicsSystem::AddJoint(ConeTwistJoint& j) {
    if (j.physicsSlot >= 0) return;
    uint32_t index;
    if (!freeJoints.empty()) {
        index = freeJoints.back();
        freeJoints.pop_back();
    } else {
        index = static_cast<uint32_t>(joints.size());
        joints.emplace_back();
        jointParking.emplace_back();
        ReserveAtLeast(jointsToSync, joints.capacity());  // the sync lists its joints without allocating
        ReserveAtLeast(freeJoints, joints.capacity());
    }
    JointSlot& s = joints[index];
    s = JointSlot{};
    s.joint = Ref<ConeTwistJoint>(&j);
    s.used = true;
    NoteJointChanged(index);
    j.physicsSlot = static_cast<int32_t>(index);
}

void PhysicsSystem::SetJointLive(ConeTwistJoint& j, bool live) {
    // Returns at once when the joint already has its slot, so the order of creation and enabling
    // does not matter.
    AddJoint(j);
    joints[static_cast<size_t>(j.physicsSlot)].live = live;
    NoteJointChanged(static_cast<uint32_t>(j.physicsSlot));
}

void PhysicsSystem::RemoveJoint(ConeTwistJoint& j) {
    if (j.physicsSlot < 0) return;
    // As with colliders, removal only marks the slot, and the joint component gives up its number
    // here.
    joints[static_cast<size_t>(j.physicsSlot)].dead = true;
    NoteJointChanged(static_cast<uint32_t>(j.physicsSlot));
    j.physicsSlot = -1;
}

// ---------------------------------------------------------------------------------- bodies

int32_t PhysicsSystem::SimulatedProxy(const PhysicsBody& b) const {
    if (b.physicsSlot < 0) return -1;
    const BodySlot& s = bodies[static_cast<size_t>(b.physicsSlot)];
    // The slot's own kinematic flag decides, not the component's: a body just switched to dynamic
    // still counts as kinematic here, and what is set on it waits as pending.
    return s.kinematic ? -1 : s.proxy;
}

bool PhysicsSystem::IsBuilt(const PhysicsBody& b) const {
    if (b.physicsSlot < 0) return false;
    const int32_t proxy = bodies[static_cast<size_t>(b.physicsSlot)].proxy;
    // Having a proxy is not enough: the simulation is asked whether that proxy is built.
    return proxy >= 0 && simulation->IsBuilt(proxy);
}

glm::vec3 PhysicsSystem::BodyVelocity(const PhysicsBody& b) const {
    if (b.physicsSlot < 0) return glm::vec3(0.0f);
    const BodySlot& s = bodies[static_cast<size_t>(b.physicsSlot)];
    // A velocity still waiting for the simulation wins, so reading right after setting gives back
    // the value that was set.
    if (s.setVelocity) return s.pendingVelocity;
    // An untracked body reads as standing still, without asking the simulation.
    if (untracked[static_cast<size_t>(b.physicsSlot)]) return glm::vec3(0.0f);
    return s.proxy >= 0 ? simulation->LinearVelocity(s.proxy) : glm::vec3(0.0f);
}

glm::vec3 PhysicsSystem::BodyAngularVelocity(const PhysicsBody& b) const {
    if (b.physicsSlot < 0) return glm::vec3(0.0f);
    const BodySlot& s = bodies[static_cast<size_t>(b.physicsSlot)];
    if (s.setAngularVelocity) return s.pendingAngularVelocity;
    if (untracked[static_cast<size_t>(b.physicsSlot)]) return glm::vec3(0.0f);
    return s.proxy >= 0 ? simulation->AngularVelocity(s.proxy) : glm::vec3(0.0f);
}

void PhysicsSystem::SetBodyVelocity(PhysicsBody& b, const glm::vec3& velocity) {
    if (b.kinematic) return;
    BodySlot& s = bodies[static_cast<size_t>(SlotOf(b))];
    if (const int32_t proxy = SimulatedProxy(b); proxy >= 0) {
        simulation->SetLinearVelocity(proxy, velocity);
        return;
    }
    // A later velocity replaces the waiting one, unlike forces, which add up.
    s.pendingVelocity = velocity;
    s.setVelocity = true;
    s.hasPending = true;
}

void PhysicsSystem::SetBodyAngularVelocity(PhysicsBody& b, const glm::vec3& velocity) {
    if (b.kinematic) return;
    BodySlot& s = bodies[static_cast<size_t>(SlotOf(b))];
    if (const int32_t proxy = SimulatedProxy(b); proxy >= 0) {
        simulation->SetAngularVelocity(proxy, velocity);
        return;
    }
    s.pendingAngularVelocity = velocity;
    s.setAngularVelocity = true;
    s.hasPending = true;
}

void PhysicsSystem::AddBodyForce(PhysicsBody& b, ForceKind kind, const glm::vec3& linear, const glm::vec3& angular) {
    if (b.kinematic) return;
    BodySlot& s = bodies[static_cast<size_t>(SlotOf(b))];
    if (const int32_t proxy = SimulatedProxy(b); proxy >= 0) {
        simulation->AddForce(proxy, kind, linear, angular);
        return;
    }
    // Not simulated yet, or still kinematic there: the next sync hands it over.
    PendingForce& p = s.pending[static_cast<size_t>(kind)];
    // Forces are summed for each kind: two pushes of (1, 0, 0) before the body is simulated wait
    // as (2, 0, 0).
    p.linear += linear;
    p.angular += angular;
    s.hasPending = true;
}

bool PhysicsSystem::IsBodySleeping(const PhysicsBody& b) const {
    const int32_t proxy = SimulatedProxy(b);
    return proxy >= 0 && simulation->IsSleeping(proxy);
}

// ---------------------------------------------------------------------------------- pairs and queries

void PhysicsSystem::SetPairIgnored(Collider& a, Collider& b, bool ignored) {
    if (&a == &b) return;
    const uint32_t sa = SlotOf(a);
    const uint32_t sb = SlotOf(b);
    // Asking for what already holds leaves both colliders untouched, so neither is noted for
    // nothing.
    if (filter.IsIgnored(sa, sb) == ignored) return;
    filter.SetIgnored(sa, sb, ignored);
    // The pair may have been judged under the old rule already, so both sides are flagged to be
    // filtered again.
    colliders[sa].refilter = true;
    colliders[sb].refilter = true;
    NoteColliderChanged(sa);
    NoteColliderChanged(sb);
}

bool PhysicsSystem::IsPairIgnored(const Collider& a, const Collider& b) const {
    if (a.physicsSlot < 0 || b.physicsSlot < 0) return false;
    return filter.IsIgnored(static_cast<uint32_t>(a.physicsSlot), static_cast<uint32_t>(b.physicsSlot));
}

uint32_t PhysicsSystem::TeamKeyOf(const std::string& team) {
    // Keys start at 1, because 0 means no team. The first name gets 1 and the second 2; a known
    // name keeps its key, as try_emplace leaves an existing entry alone.
    const auto next = static_cast<uint32_t>(teamKeys.size() + 1);
    return teamKeys.try_emplace(team, next).first->second;
}

bool PhysicsSystem::AreTouching(const Collider& a, const Collider& b) const {
    if (a.physicsSlot < 0 || b.physicsSlot < 0 || &a == &b) return false;
    const uint64_t key = PairKey(static_cast<uint32_t>(a.physicsSlot), static_cast<uint32_t>(b.physicsSlot));
    const std::vector<TouchingPair>& current = tracker.Current();
    // The current pairs are sorted by key, so a binary search finds the pair. The answer is that
    // of the last step, not of where the colliders have moved since.
    const auto it =
        std::lower_bound(current.begin(), current.end(), key, [](const TouchingPair& p, uint64_t k) { return p.key < k; });
    return it != current.end() && it->key == key;
}

size_t PhysicsSystem::CandidatePairCount() const { return simulation->CandidatePairCount(); }

size_t PhysicsSystem::TablePairCount() const { return simulation->TablePairCount(); }

size_t PhysicsSystem::ProxiesMade() const { return simulation->ProxiesMade(); }

bool PhysicsSystem::CastRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                            CastHit& hit, TriggerHits triggers) {
    const float length = glm::length(direction);
    // The comparisons are written so that a NaN fails them too and the cast reports no hit,
    // leaving the hit record as it was.
    if (!(length > 1e-9f) || !(maxDistance > 0.0f)) return false;
    const float reach = std::min(maxDistance, kLongestCast);
    // The sync comes before the cast so that it sees colliders changed since the last step.
    Sync();
    TrackParkedFor(layerMask);
    RawHit raw;
    // The direction is brought to unit length, so only maxDistance sets the reach: direction (0,
    // 0, 2) with distance 10 ends 10 units away.
    if (!simulation->CastRay(origin, origin + direction / length * reach, layerMask, triggers, raw)) return false;
    hit.collider = colliders[raw.collider].collider;
    hit.point = raw.point;
    hit.normal = raw.normal;
    // The fraction is of the shortened reach, not of maxDistance: 0.25 of a reach of 10 is 2.5.
    hit.distance = raw.fraction * reach;
    return true;
}

bool PhysicsSystem::CastSphere(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                               uint32_t layerMask, CastHit& hit, TriggerHits triggers) {
    const float length = glm::length(direction);
    if (!(length > 1e-9f) || !(maxDistance > 0.0f) || !(radius > 0.0f)) return false;
    const float reach = std::min(maxDistance, kLongestCast);
    Sync();
    TrackParkedFor(layerMask);
    RawHit raw;
    if (!simulation->CastSphere(origin, origin + direction / length * reach, radius, layerMask, triggers, raw)) return false;
    hit.collider = colliders[raw.collider].collider;
    hit.point = raw.point;
    hit.normal = raw.normal;
    // This is how far the sphere's centre travels, which is not the distance from the origin to
    // the hit point.
    hit.distance = raw.fraction * reach;
    return true;
}

size_t PhysicsSystem::FindSphereOverlaps(const glm::vec3& center, float radius, uint32_t layerMask,
                                         std::vector<Ref<Collider>>& out, TriggerHits triggers) {
    // Cleared before the radius is checked, so a search that cannot find anything leaves no old
    // results behind.
    out.clear();
    if (!(radius > 0.0f)) return 0;
    Sync();
    TrackParkedFor(layerMask);
    // The slot list is a member reused by later searches, so it has to be emptied first.
    hitScratch.clear();
    simulation->FindSphereOverlaps(center, radius, layerMask, triggers, hitScratch);
    for (uint32_t slot : hitScratch) out.push_back(colliders[slot].collider);
    return out.size();
}

// ---------------------------------------------------------------------------------- stepping

void PhysicsSystem::BeforePhysicsStep(float /*dt*/) {
    const auto start = StopwatchClock::now();
    timings.settingReads = 0;
    Sync();
    ParkUntouchable();
    // What a body that came back left unread while it was parked (its colliders' placement, its
    // joints) is read before it steps.
    if (parkBroughtBack) {
        Sync();
        if (parkAll) ParkUntouchable();
    }
    timings.syncSeconds = SecondsSince(start);
}

// A proxy is made for a collider alone or for a body as it comes on: beyond the proxies alive now,
// every collider and body switched off may want one in a later steady frame.
void PhysicsSystem::KeepPairRoom() {
    // With three colliders and two bodies switched off, the simulation is asked for room for five
    // more proxies.
    simulation->KeepRoom(offColliders + offBodies);
    tracker.KeepRoom();
    // Room as for every entry to be a contact: a reserve not written costs no memory.
    ReserveAtLeast(enteredContacts, 2 * tracker.Entered().size());
}

void PhysicsSystem::PhysicsStep(float dt) {
    auto start = StopwatchClock::now();
    simulation->Step(dt);
    timings.simulateSeconds = SecondsSince(start);

    start = StopwatchClock::now();
    simulation->CollectTouching(tracker.BeginStep());
    // Dead slots are still marked here because they are cleared only further down; clearing them
    // earlier would make a removed collider's pairs look like ordinary exits.
    tracker.EndStep([this](uint32_t slot) { return slot >= colliders.size() || colliders[slot].dead; });
    // Contact points are read now: a hook may change the simulation before the last entry is told.
    // Only the contact entries get one, in the order of the entries: a battle's meeting step
    // enters hundreds of thousands of trigger pairs, and a contact is over a hundred bytes.
    const std::vector<PairChange>& entered = tracker.Entered();
    enteredContacts.clear();
    for (size_t i = 0; i < entered.size(); ++i) {
        if (entered[i].kind != PairKind::Contact) continue;
        const uint32_t a = PairFirst(entered[i].key);
        const uint32_t b = PairSecond(entered[i].key);
        Contact& c = enteredContacts.emplace_back();
        c.own = colliders[a].collider;
        c.other = colliders[b].collider;
        // The manifold number is good only until the simulation steps again. The description is
        // from the lower slot's side; RaiseEvents turns it round for the other.
        simulation->DescribeContact(tracker.Current()[entered[i].index].manifold, a, b, c);
    }
    // Every pair that named a retired slot has been forgotten now.
    for (uint32_t slot : retiredColliders) {
        // Freed before the hooks run, so a collider made by a hook may take this slot without
        // inheriting the pairs of the old one.
        colliders[slot] = ColliderSlot{};
        freeColliders.push_back(slot);
    }
    retiredColliders.clear();
    timings.touchingPairs = tracker.Current().size();
    timings.entered = entered.size();
    timings.exited = tracker.Exited().size();
    timings.pairSeconds = SecondsSince(start);

    start = StopwatchClock::now();
    // Hooks run before the moved bodies are written back. A body that a hook moves then has a
    // newer transform version, and PullBodies leaves it where the hook put it.
    RaiseEvents();
    timings.eventSeconds = SecondsSince(start);

    start = StopwatchClock::now();
    PullBodies();
    timings.pullSeconds = SecondsSince(start);
}

bool PhysicsSystem::CanEnter(uint32_t slot) const {
    if (slot >= colliders.size()) return false;
    const ColliderSlot& s = colliders[slot];
    // Earlier hooks of the same step can switch off, remove or destroy a collider, so this is
    // asked again just before each entry is told.
    return s.used && !s.dead && s.live && s.place != Place::None && !IsDeaf(s) && s.collider.IsAlive();
}

void PhysicsSystem::RaiseEvents() {
    // Exits are told before entries, so a pair that changed kind ends as the one before it begins
    // as the other. Both colliders hear of it, each as the first party.
    for (const PairChange& e : tracker.Exited()) {
        const uint32_t a = PairFirst(e.key);
        const uint32_t b = PairSecond(e.key);
        Deliver(false, e.kind, a, b, nullptr);
        Deliver(false, e.kind, b, a, nullptr);
    }
    const std::vector<PairChange>& entered = tracker.Entered();
    size_t nextContact = 0;  // the contact entries' points, in their order (see PhysicsStep)
    for (size_t i = 0; i < entered.size(); ++i) {
        const uint32_t a = PairFirst(entered[i].key);
        const uint32_t b = PairSecond(entered[i].key);
        // The contact is taken before the check below can skip the entry. There is one record for
        // each contact entry, dropped ones included, so advancing later would give the following
        // entries the wrong points.
        const Contact* contact = entered[i].kind == PairKind::Contact ? &enteredContacts[nextContact++] : nullptr;
        // A hook before this one took a collider out: the pair did not begin.
        if (!CanEnter(a) || !CanEnter(b)) {
            tracker.DropEntered(i);
            continue;
        }
        Deliver(true, entered[i].kind, a, b, contact);
        if (contact) {
            const Contact seenFromB = Flipped(*contact);
            Deliver(true, entered[i].kind, b, a, &seenFromB);
        } else {
            Deliver(true, entered[i].kind, b, a, nullptr);
        }
    }
    // Done after the loop, since the entries refer to pairs by their index in the current list.
    tracker.Compact();
}

glm::vec3 PhysicsSystem::ColliderVelocity(uint32_t slot) const {
    const ColliderSlot& s = colliders[slot];
    // A collider alone has its own proxy; one in a body takes the velocity of the body's proxy.
    // Without a proxy the answer is zero.
    if (s.place == Place::Alone && s.proxy >= 0) return simulation->LinearVelocity(s.proxy);
    if (s.place == Place::InBody && s.body >= 0 && bodies[static_cast<size_t>(s.body)].proxy >= 0) {
        return simulation->LinearVelocity(bodies[static_cast<size_t>(s.body)].proxy);
    }
    return glm::vec3(0.0f);
}

void PhysicsSystem::Deliver(bool entered, PairKind kind, uint32_t self, uint32_t other, const Contact* contact) {
    // A hook called for the first side may have removed either collider before the second side is
    // told.
    if (colliders[self].dead || colliders[other].dead) return;
    Collider* own = colliders[self].collider.Get();
    if (!own || !colliders[other].collider.IsAlive()) return;

    // An exit has no points left to describe. The record names the two colliders and their
    // relative velocity, worked out from this side, so it needs no flipping for the other.
    Contact exitRecord;
    if (kind == PairKind::Contact && !entered) {
        exitRecord.own = colliders[self].collider;
        exitRecord.other = colliders[other].collider;
        exitRecord.relativeVelocity = ColliderVelocity(self) - ColliderVelocity(other);
        contact = &exitRecord;
    }

    // Hooks may add or destroy components, and may run a query that grows the slot lists.
    const size_t first = listeners.size();
    const bool trigger = kind == PairKind::Trigger;
    for (const Ref<Component>& c : ListenersOf(self, trigger)) {
        const Component* listener = c.Get();
        if (listener && !ComponentHooks::PairHookEmpty(*listener, trigger, entered)) listeners.push_back(c);
    }
    const int32_t shared = colliders[self].listeners;
    bool foundEmpty = false;
    // Goes by index, because the list may move in memory if a hook causes more listeners to be
    // added.
    for (size_t i = first; i < listeners.size(); ++i) {
        Component* listener = listeners[i].Get();
        // A listener called earlier may have destroyed this one or switched it off.
        if (!listener || !listener->IsActiveAndEnabled()) continue;
        // Once either collider is removed, the remaining listeners are not told.
        if (colliders[self].dead || colliders[other].dead) break;
        Collider* partner = colliders[other].collider.Get();
        if (!partner) break;
        if (kind == PairKind::Trigger) {
            if (entered) {
                ComponentHooks::TriggerEntered(*listener, *partner);
            } else {
                ComponentHooks::TriggerExited(*listener, *partner);
            }
        } else if (entered) {
            ComponentHooks::ContactEntered(*listener, *contact);
        } else {
            ComponentHooks::ContactExited(*listener, *contact);
        }
        // After the call the listener is asked again whether its pair hooks are empty; if so, the
        // shared list is due for a rebuild that leaves it out.
        foundEmpty = foundEmpty || ComponentHooks::PairHooksEmpty(*listener, trigger);
    }
    listeners.resize(first);
    // The collider may have been removed or given another entry by a hook, so the entry is marked
    // only when it is still the one the listeners came from.
    if (foundEmpty && shared >= 0 && colliders[self].listeners == shared)
        pairListeners[static_cast<size_t>(shared)].stale = true;
}

// The object's entry, made when its first collider is; a moment that may allocate, so both lists
// take room for every component the object has.
int32_t PhysicsSystem::ShareListeners(const SceneObject& object) {
    const Handle handle = object.GetHandle();
    const auto found = pairListenersOfObject.find(handle.index);
    uint32_t index;
    // The map goes by handle index alone, which a later object can reuse, so the whole handle is
    // compared before the entry is shared.
    if (found != pairListenersOfObject.end() && pairListeners[found->second].object == handle) {
        index = found->second;
        ++pairListeners[index].colliders;
    } else {
        // An entry under a handle index that another object had is left to that object's
        // colliders until they go.
        if (!freePairListeners.empty()) {
            index = freePairListeners.back();
            freePairListeners.pop_back();
        } else {
            index = static_cast<uint32_t>(pairListeners.size());
            pairListeners.emplace_back();
            ReserveAtLeast(freePairListeners, pairListeners.capacity());
        }
        pairListenersOfObject[handle.index] = index;
        PairListeners& entry = pairListeners[index];
        entry.object = handle;
        entry.colliders = 1;
    }
    PairListeners& entry = pairListeners[index];
    // Marked for every collider that joins, so the next delivery lists the object's components
    // afresh.
    entry.stale = true;
    ReserveAtLeast(entry.triggers, object.Components().size());
    ReserveAtLeast(entry.contacts, object.Components().size());
    return static_cast<int32_t>(index);
}

void PhysicsSystem::ReleaseListeners(uint32_t slot) {
    const int32_t index = colliders[slot].listeners;
    // Cleared first, so releasing the same slot again does nothing.
    colliders[slot].listeners = -1;
    if (index < 0) return;
    PairListeners& entry = pairListeners[static_cast<size_t>(index)];
    // The colliders of one object share the entry: with three of them, only the third release
    // frees it.
    if (--entry.colliders > 0) return;
    const auto found = pairListenersOfObject.find(entry.object.index);
    // A newer object with the same handle index may have put its own entry in the map, and that
    // one must stay.
    if (found != pairListenersOfObject.end() && found->second == static_cast<uint32_t>(index)) {
        pairListenersOfObject.erase(found);
    }
    entry.object = Handle{};
    entry.triggers.clear();
    entry.contacts.clear();
    freePairListeners.push_back(static_cast<uint32_t>(index));
}

void PhysicsSystem::NoteListenersChanged(uint32_t slot) {
    const int32_t index = colliders[slot].listeners;
    const Collider* c = colliders[slot].collider.Get();
    if (index < 0 || !c) return;
    PairListeners& entry = pairListeners[static_cast<size_t>(index)];
    // The rebuild waits until the list is next needed, but the room is taken now, so that it need
    // not allocate in the middle of a step.
    entry.stale = true;
    ReserveAtLeast(entry.triggers, c->GetSceneObject().Components().size());
    ReserveAtLeast(entry.contacts, c->GetSceneObject().Components().size());
}

const std::vector<Ref<Component>>& PhysicsSystem::ListenersOf(uint32_t slot, bool trigger) {
    PairListeners& entry = pairListeners[static_cast<size_t>(colliders[slot].listeners)];
    // Rebuilds both lists at once from the object's components. A component with trigger hooks and
    // contact hooks stands in both; one with neither is left out and costs a delivery nothing.
    if (entry.stale) {
        entry.stale = false;
        entry.triggers.clear();
        entry.contacts.clear();
        for (const auto& c : colliders[slot].collider->GetSceneObject().Components()) {
            if (!ComponentHooks::PairHooksEmpty(*c, true)) entry.triggers.emplace_back(c.get());
            if (!ComponentHooks::PairHooksEmpty(*c, false)) entry.contacts.emplace_back(c.get());
        }
    }
    return trigger ? entry.triggers : entry.contacts;
}

void PhysicsSystem::PullBodies() {
    moved.clear();
    simulation->CollectMovedBodies(moved);
    pulls.clear();
    bool sameDepth = true;
    for (const BodyPose& pose : moved) {
        if (pose.owner >= bodies.size()) continue;
        const BodySlot& s = bodies[pose.owner];
        // The body may have been switched off or removed by a hook since the simulation moved it.
        if (!s.used || s.dead || !s.live || s.proxy < 0) continue;
        const PhysicsBody* b = s.body.Get();
        if (!b) continue;
        const Transform& t = b->GetTransform();
        // Moved by code since the sync: the next sync puts it there instead.
        if (t.Version() != s.version) continue;
        pulls.push_back({pose.owner, Depth(t), pose.position, pose.rotation});
        // Comparing with the first item is enough to tell whether the depths are all equal, as
        // they are when the moved bodies are all roots; the sort is then skipped.
        sameDepth = sameDepth && pulls.back().depth == pulls.front().depth;
    }
    // Parents first: a child's placement is kept relative to its parent's.
    if (!sameDepth) {
        // Equal depths go by body slot, which gives a fixed order where the sort alone would not.
        std::sort(pulls.begin(), pulls.end(), [](const PullItem& x, const PullItem& y) {
            return x.depth != y.depth ? x.depth < y.depth : x.body < y.body;
        });
    }
    for (const PullItem& item : pulls) {
        bodies[item.body].body->GetTransform().SetPositionAndRotation(item.position, item.rotation);
    }
    // Versions are recorded in a second pass, after the last transform is placed, so a later
    // placement in the first pass cannot outdate one.
    for (const PullItem& item : pulls) {
        BodySlot& s = bodies[item.body];
        const Transform& t = s.body->GetTransform();
        t.LocalToWorld();  // clean, so that a later move of a parent shows in the version
        s.version = t.Version();
        // Colliders on the body's own object did not move relative to it: no need to read them again.
        for (uint32_t part : s.parts) {
            ColliderSlot& c = colliders[part];
            // A part on a descendant object has a transform of its own, so its recorded version
            // and placement are left alone here.
            if (c.entry.objectKey != s.object.index) continue;
            c.version = s.version;
            // The offset is in the body's frame and turns with it: with the body at (5, 0, 0)
            // turned 90 degrees about Y, an offset of (1, 0, 0) puts the collider at (5, 0, -1).
            c.position = item.position + item.rotation * c.bodyOffset;
            c.rotation = item.rotation * c.bodyRotation;
        }
    }
}

}  // namespace legion
