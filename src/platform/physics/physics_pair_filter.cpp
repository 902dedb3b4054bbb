/*
 * Answers whether a pair of colliders may touch and whether a query may report a collider, from
 * flat arrays indexed by collider slot and body key. Set, SetBodyDynamic and SetIgnored fill these
 * arrays, and the questions only read them. Ignored pairs sit in a hash set, with a count per
 * collider beside it so that a collider in no ignored pair is answered without a lookup.
 */
#include "platform/physics/physics_pair_filter.h"

#include <algorithm>

#include "platform/physics/physics_layers.h"
#include "platform/physics/physics_pair_tracker.h"

namespace legion {

namespace {
// Stands in for slots beyond the array: not in use, on layer 0 and with no body.
const PairFilter::Entry kUnused{};
}  // namespace

PairFilter::PairFilter(const PhysicsLayers& physicsLayers) : layers(physicsLayers) {}

void PairFilter::Set(uint32_t collider, const Entry& entry) {
    // Both arrays grow together, so one size check covers either of them.
    if (collider >= entries.size()) {
        entries.resize(collider + 1);
        ignoreCounts.resize(collider + 1, 0);
    }
    entries[collider] = entry;
}

const PairFilter::Entry& PairFilter::Get(uint32_t collider) const {
    return collider < entries.size() ? entries[collider] : kUnused;
}

void PairFilter::Forget(uint32_t collider) {
    if (collider >= entries.size()) return;
    entries[collider] = Entry{};
    // The count spares a walk over the whole set for a collider that is in no ignored pair.
    if (ignoreCounts[collider] == 0) return;
    for (auto it = ignored.begin(); it != ignored.end();) {
        if (PairFirst(*it) == collider || PairSecond(*it) == collider) {
            const uint32_t partner = PairFirst(*it) == collider ? PairSecond(*it) : PairFirst(*it);
            // The partner loses this pair too; its count must stay equal to the pairs it has in
            // the set.
            --ignoreCounts[partner];
            it = ignored.erase(it);
        } else {
            ++it;
        }
    }
    ignoreCounts[collider] = 0;
}

void PairFilter::SetBodyDynamic(uint32_t bodyKey, bool dynamic) {
    // Keys are body slots plus one, so index 0 stands for having no body.
    if (bodyKey >= dynamicBodies.size()) dynamicBodies.resize(bodyKey + 1, 0);
    dynamicBodies[bodyKey] = dynamic ? 1 : 0;
}

void PairFilter::SetIgnored(uint32_t a, uint32_t b, bool ignore) {
    if (a == b) return;
    const uint32_t highest = std::max(a, b);
    if (highest >= entries.size()) {
        entries.resize(highest + 1);
        ignoreCounts.resize(highest + 1, 0);
    }
    const uint64_t key = PairKey(a, b);
    if (ignore) {
        // Ignoring a pair twice must not count it twice, or one later release would leave the
        // counts above zero.
        if (!ignored.insert(key).second) return;
        ++ignoreCounts[a];
        ++ignoreCounts[b];
    } else {
        if (ignored.erase(key) == 0) return;
        --ignoreCounts[a];
        --ignoreCounts[b];
    }
}

bool PairFilter::IsIgnored(uint32_t a, uint32_t b) const {
    if (a >= ignoreCounts.size() || b >= ignoreCounts.size()) return false;
    if (ignoreCounts[a] == 0 || ignoreCounts[b] == 0) return false;
    return ignored.contains(PairKey(a, b));
}

bool PairFilter::MayTouch(uint32_t a, uint32_t b) const {
    // The checks run from plain comparisons to the hash lookup, which comes last because this is
    // asked for each candidate pair. Two solid colliders without a body both have key 0, which is
    // not dynamic, so they are refused before the lookup.
    if (a >= entries.size() || b >= entries.size()) return false;
    const Entry& ea = entries[a];
    const Entry& eb = entries[b];
    if (!ea.inUse || !eb.inUse) return false;
    if (ea.objectKey == eb.objectKey) return false;
    if (ea.bodyKey != 0 && ea.bodyKey == eb.bodyKey) return false;
    if (ea.teamKey != 0 && ea.teamKey == eb.teamKey && (ea.skipsOwnTeam || eb.skipsOwnTeam)) return false;
    if (!layers.Collides(ea.layer, eb.layer)) return false;
    if (!ea.trigger && !eb.trigger && !IsDynamic(ea.bodyKey) && !IsDynamic(eb.bodyKey)) return false;
    return !IsIgnored(a, b);
}

bool PairFilter::MatchesQuery(uint32_t collider, uint32_t layerMask, TriggerHits triggers) const {
    if (collider >= entries.size()) return false;
    const Entry& e = entries[collider];
    if (!e.inUse) return false;
    if (e.trigger && triggers == TriggerHits::Exclude) return false;
    return ((layerMask >> e.layer) & 1u) != 0;
}

uint32_t PairFilter::LayersMet(uint32_t collider) const { return layers.CollisionMask(Get(collider).layer); }

bool PairFilter::IsPassive(uint32_t collider) const {
    const Entry& e = Get(collider);
    return !e.trigger && !IsDynamic(e.bodyKey);
}

}  // namespace legion
