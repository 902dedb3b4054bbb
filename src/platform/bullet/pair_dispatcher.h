#pragma once

#include <btBulletCollisionCommon.h>

#include "platform/bullet/bullet_world.h"

namespace legion {

// Bullet's dispatcher, except that a pair of the world's convex shapes with a trigger among them
// is only tested for overlap (TriggerOverlap), unless a sphere meets a sphere or a capsule,
// which have closed forms.
class PairDispatcher final : public btCollisionDispatcher {
public:
    PairDispatcher(btCollisionConfiguration* configuration, const BulletWorld::State& owner);

    btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                        btPersistentManifold* sharedManifold, ebtDispatcherQueryType queryType) override;

private:
    bool IsTrigger(const btCollisionObjectWrapper* wrapper) const;

    const BulletWorld::State& state;
};

}  // namespace legion
