#pragma once

#include <btBulletCollisionCommon.h>

#include "platform/physics/bullet/bullet_simulation.h"
#include "platform/physics/bullet/trigger_pair_table.h"

namespace legion {

// Bullet's dispatcher, except that a pair of the world's convex shapes with a trigger among them
// is only tested for overlap (TriggerOverlap), unless a sphere meets a sphere or a capsule,
// which have closed forms; and a trigger sphere over a capsule that no solver moves is judged by
// the trigger table instead (see there).
class PairDispatcher final : public btCollisionDispatcher {
public:
    PairDispatcher(btCollisionConfiguration* configuration, const BulletSimulation::State& owner);

    void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;
    TriggerPairTable& Triggers() { return triggers; }
    const TriggerPairTable& Triggers() const { return triggers; }

    btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                        btPersistentManifold* sharedManifold, ebtDispatcherQueryType queryType) override;

private:
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
    bool IsTrigger(const btCollisionObjectWrapper* wrapper) const;

    const BulletSimulation::State& state;
    TriggerPairTable triggers;
};

}  // namespace legion
