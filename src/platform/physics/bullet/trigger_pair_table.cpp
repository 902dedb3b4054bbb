#include "platform/physics/bullet/trigger_pair_table.h"

#include <algorithm>
#include <utility>

#include "platform/physics/bullet/bullet_state.h"
#include "platform/physics/bullet/sphere_capsule_collision.h"
#include "platform/core/reserve_at_least.h"

namespace legion {

namespace {

// A pair's word, Bullet's spare pointer, holds two rows and two marks: 30 bits a row where a
// pointer has 64, 15 where it has 32 (WebAssembly).
using PairWord = uintptr_t;
constexpr int kWordBits = static_cast<int>(sizeof(PairWord)) * 8;
constexpr PairWord kJudged = PairWord{1} << (kWordBits - 1);
constexpr PairWord kRefused = PairWord{1} << (kWordBits - 2);  // Bullet's own: looked at, and not for the table
constexpr int kRowBits = kWordBits >= 64 ? 30 : 15;
constexpr PairWord kRowMask = (PairWord{1} << kRowBits) - 1;
constexpr uint32_t kNoManifold = ~uint32_t{0};
constexpr size_t kTouchingFloor = 64;

PairWord Word(const btBroadphasePair& pair) { return reinterpret_cast<PairWord>(pair.m_internalInfo1); }
void SetWord(btBroadphasePair& pair, PairWord word) { pair.m_internalInfo1 = reinterpret_cast<void*>(word); }

bool Sphere(const btCollisionObject& o) { return o.getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE; }
bool Capsule(const btCollisionObject& o) { return o.getCollisionShape()->getShapeType() == CAPSULE_SHAPE_PROXYTYPE; }

// A world proxy of one shape (not a query's object, not a compound).
bool OneShape(const btCollisionObject& o) { return o.getUserIndex() >= 0 && o.getUserIndex2() >= 0; }

}  // namespace

bool TriggerPairTable::IsJudged(const btBroadphasePair& pair) { return (Word(pair) & kJudged) != 0; }

bool TriggerPairTable::Judges(btBroadphasePair& pair, btCollisionDispatcher& dispatcher) {
    const PairWord word = Word(pair);
    if (word & kJudged) return true;
    if ((word & kRefused) || pair.m_algorithm) return false;
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!Capsule(*a)) std::swap(a, b);  // a: the capsule
    // The sphere is a zone no solver moves; the capsule may be a dynamic body (a fighter of the
    // final battle) as long as one of the two is kinematic, never asleep, so that Bullet too
    // would test the pair at every step. The rows are read where Bullet's test would read the
    // poses, before the dispatch, and the solver moves nothing before the next one.
    const bool fits = OneShape(*a) && OneShape(*b) && Capsule(*a) && Sphere(*b) && b->isStaticOrKinematicObject() &&
                      (a->isKinematicObject() || b->isKinematicObject()) &&
                      (!a->hasContactResponse() || !b->hasContactResponse());
    if (!fits) {
        SetWord(pair, word | kRefused);
        return false;
    }
    // Bullet would leave it untested; it is looked at again at the next step.
    if (!dispatcher.needsCollision(a, b)) return false;
    // Rows beyond what a word can name stay Bullet's (only ever with a 32-bit pointer).
    if (freeRows.size() < 2 && rows.size() + 2 > kRowMask) return false;
    const PairWord sphere = Take(*b);
    const PairWord capsule = Take(*a);
    SetWord(pair, kJudged | sphere | (capsule << kRowBits));
    ++pairs;
    return true;
}

void TriggerPairTable::Judge(const btBroadphasePair& pair) {
    const PairWord word = Word(pair);
    const Row& sphere = rows[word & kRowMask];
    const Row& capsule = rows[(word >> kRowBits) & kRowMask];
    if (sphere.deaf || capsule.deaf) return;
    // As the manifold would say: a point kept at the depth, touching at zero or closer.
    if (SphereCapsuleTouch(sphere.origin, sphere.radius, capsule.origin, capsule.axis, capsule.halfHeight, capsule.radius)) {
        touching.push_back({PairKey(sphere.collider, capsule.collider), kNoManifold, PairKind::Trigger, false});
    }
}

void TriggerPairTable::Forget(btBroadphasePair& pair) {
    const PairWord word = Word(pair);
    SetWord(pair, 0);
    if (!(word & kJudged)) return;
    Give(static_cast<uint32_t>(word & kRowMask));
    Give(static_cast<uint32_t>((word >> kRowBits) & kRowMask));
    --pairs;
}

void TriggerPairTable::Row::Place(const btTransform& t) {
    origin = t.getOrigin();
    if (upAxis >= 0) axis = t.getBasis().getColumn(upAxis);
}

void TriggerPairTable::Row::Read(const btCollisionShape& shape) {
    if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        upAxis = capsule.getUpAxis();
        halfHeight = capsule.getHalfHeight();
        radius = capsule.getRadius();
    } else {
        upAxis = -1;
        radius = static_cast<const btSphereShape&>(shape).getRadius();
    }
}

void TriggerPairTable::SetDeaf(int32_t proxy, bool isDeaf) {
    const auto slot = static_cast<size_t>(proxy);
    if (slot < rowOfProxy.size() && rowOfProxy[slot] >= 0) rows[static_cast<size_t>(rowOfProxy[slot])].deaf = isDeaf;
}

void TriggerPairTable::Reread(int32_t proxy, const btCollisionObject& object) {
    const auto slot = static_cast<size_t>(proxy);
    if (slot < rowOfProxy.size() && rowOfProxy[slot] >= 0)
        rows[static_cast<size_t>(rowOfProxy[slot])].Read(*object.getCollisionShape());
}

void TriggerPairTable::BeginStep() {
    touching.clear();
    // Rows are taken again as they come free, so few of them are free at any time.
    constexpr size_t kAhead = 8;
    const size_t n = rows.size();
    auto prefetch = [this](size_t k) {
        if (rows[k].pairs > 0) __builtin_prefetch(proxies[static_cast<size_t>(rows[k].proxy)].body.get());
    };
    for (size_t k = 0; k < n && k < kAhead; ++k) prefetch(k);
    for (size_t k = 0; k < n; ++k) {
        if (k + kAhead < n) prefetch(k + kAhead);
        Row& row = rows[k];
        if (row.pairs > 0) row.Place(proxies[static_cast<size_t>(row.proxy)].body->getWorldTransform());
    }
}

uint32_t TriggerPairTable::Take(const btCollisionObject& object) {
    const auto proxy = static_cast<size_t>(object.getUserIndex());
    if (proxy >= rowOfProxy.size()) rowOfProxy.resize(proxy + 1, -1);
    if (rowOfProxy[proxy] >= 0) {
        const auto row = static_cast<uint32_t>(rowOfProxy[proxy]);
        ++rows[row].pairs;
        return row;
    }
    uint32_t row;
    if (!freeRows.empty()) {
        row = freeRows.back();
        freeRows.pop_back();
    } else {
        row = static_cast<uint32_t>(rows.size());
        rows.emplace_back();
    }
    Row& r = rows[row];
    r = Row{};
    r.proxy = static_cast<int32_t>(proxy);
    r.collider = static_cast<uint32_t>(object.getUserIndex2());
    r.pairs = 1;
    r.deaf = proxy < deaf.size() && deaf[proxy] != 0;
    r.Read(*object.getCollisionShape());
    r.Place(object.getWorldTransform());
    rowOfProxy[proxy] = static_cast<int32_t>(row);
    return row;
}

void TriggerPairTable::Give(uint32_t row) {
    Row& r = rows[row];
    if (--r.pairs > 0) return;
    rowOfProxy[static_cast<size_t>(r.proxy)] = -1;
    freeRows.push_back(row);
}

void TriggerPairTable::KeepRoom(size_t proxySlots) {
    if (rowOfProxy.size() < proxySlots) rowOfProxy.resize(proxySlots, -1);
    ReserveAtLeast(freeRows, proxySlots);
    ReserveAtLeast(rows, proxySlots);
    ReserveAtLeast(touching, std::max(kTouchingFloor, 2 * pairs));
}

}  // namespace legion
