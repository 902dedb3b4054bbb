#pragma once

#include <cstdint>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "platform/physics/physics_pair_tracker.h"

namespace legion {

struct BulletProxy;

// Judges the pairs of a trigger sphere that no solver moves and a capsule (a detect or hit zone
// over soldiers, the final battle's dynamic fighters included), without Bullet's narrow phase: each pair is read from a table
// of the shapes in such pairs, refreshed once a step, instead of through both collision objects, an algorithm and a contact
// manifold. A battle's zones hold thousands of these pairs, and every one of those reads was a cache miss of its own. The
// verdict is the one SphereCapsuleCollision reaches, by the same arithmetic: touching while the surfaces are zero or less
// apart.
//
// The pair itself says it is judged here, in the word Bullet leaves to its user
// (m_internalInfo1), with the two table rows it is judged from. Bullet cleans a pair whenever
// either proxy changes (shape, motion, filter) or it leaves; it is then looked at anew.
class TriggerPairTable {
public:
    TriggerPairTable(const std::vector<BulletProxy>& proxies, const std::vector<uint8_t>& deaf)
        : proxies(proxies), deaf(deaf) {}

    // Whether the table judges the pair, taking it on if it can: a pair Bullet has not yet
    // given an algorithm, between single shapes of world proxies, one a trigger sphere and the
    // other a capsule, the sphere not dynamic and one of them kinematic (never asleep, so that
    // Bullet too would test the pair at every step).
    bool Judges(btBroadphasePair& pair, btCollisionDispatcher& dispatcher);
    // Whether the table took the pair on (its sphere then merges no islands: it is static or kinematic).
    static bool IsJudged(const btBroadphasePair& pair);
    // Its verdict for this step: when touching, it joins Touching().
    void Judge(const btBroadphasePair& pair);
    // The pair is cleaned or leaves: the table forgets it.
    void Forget(btBroadphasePair& pair);
    // A deaf proxy's pairs are judged apart, whatever their shapes say (BulletSimulation::SetDeaf).
    void SetDeaf(int32_t proxy, bool isDeaf);
    // The proxy's shape changed size: its row reads it again.
    void Reread(int32_t proxy, const btCollisionObject& object);

    // Before the step's pairs are judged: every row in use from its proxy's pose, and no pair touching.
    void BeginStep();
    const std::vector<TouchingPair>& Touching() const { return touching; }

    // A moment that may allocate: room for every proxy slot, and for twice the pairs judged now.
    void KeepRoom(size_t proxySlots);
    size_t PairCount() const { return pairs; }

private:
    // What a pair test reads of a proxy: its one shape where the proxy is now.
    struct Row {
        btVector3 origin{0, 0, 0};
        btVector3 axis{0, 0, 0};  // a capsule's, unit length
        btScalar halfHeight = 0;  // of a capsule's segment
        btScalar radius = 0;
        int upAxis = 1;
        uint32_t collider = 0;
        int32_t proxy = -1;
        uint32_t pairs = 0;  // judged here that name it; the row is free at 0
        bool deaf = false;   // its proxy's

        void Place(const btTransform& t);  // where the proxy's shape is now
        void Read(const btCollisionShape& shape);
    };

    uint32_t Take(const btCollisionObject& object);
    void Give(uint32_t row);

    const std::vector<BulletProxy>& proxies;
    const std::vector<uint8_t>& deaf;  // by proxy slot
    std::vector<Row> rows;
    std::vector<uint32_t> freeRows;
    std::vector<int32_t> rowOfProxy;  // by proxy slot, -1 for none
    std::vector<TouchingPair> touching;
    size_t pairs = 0;
};

}  // namespace legion
