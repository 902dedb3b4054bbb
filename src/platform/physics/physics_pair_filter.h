#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "platform/physics/physics_types.h"

namespace legion {

class PhysicsLayers;

// Decides whether two colliders may touch, from what physics last read of them: never two of
// one object or of one body; never two of one team when either skips its own team; only when
// their layers collide and the pair is not ignored; and two solid colliders only when one of
// them moves with a dynamic body. Flat by collider slot,
// so that the simulation can ask it for every candidate pair.
class PairFilter {
public:
    struct Entry {
        uint32_t objectKey = 0;  // the collider's object, by handle index
        uint32_t bodyKey = 0;    // the body it moves with, slot + 1; 0 for none
        uint32_t teamKey = 0;    // 0 for none
        uint8_t layer = 0;
        bool trigger = false;
        bool skipsOwnTeam = false;
        bool inUse = false;

        bool operator==(const Entry& other) const = default;
    };

    explicit PairFilter(const PhysicsLayers& layers);

    void Set(uint32_t collider, const Entry& entry);
    const Entry& Get(uint32_t collider) const;
    // Forgets the collider and every pair it was ignored in.
    void Forget(uint32_t collider);

    void SetBodyDynamic(uint32_t bodyKey, bool dynamic);

    void SetIgnored(uint32_t a, uint32_t b, bool ignored);
    bool IsIgnored(uint32_t a, uint32_t b) const;

    bool MayTouch(uint32_t a, uint32_t b) const;
    bool IsTrigger(uint32_t collider) const { return collider < entries.size() && entries[collider].trigger; }
    bool MatchesQuery(uint32_t collider, uint32_t layerMask, TriggerHits triggers) const;
    // The layers the collider's layer meets.
    uint32_t LayersMet(uint32_t collider) const;
    // Solid and on no dynamic body: two such colliders never touch.
    bool IsPassive(uint32_t collider) const;

private:
    bool IsDynamic(uint32_t bodyKey) const { return bodyKey < dynamicBodies.size() && dynamicBodies[bodyKey] != 0; }

    const PhysicsLayers& layers;
    std::vector<Entry> entries;
    std::vector<uint16_t> ignoreCounts;  // per collider: how many ignored pairs it is in
    std::vector<uint8_t> dynamicBodies;
    std::unordered_set<uint64_t> ignored;
};

}  // namespace legion
