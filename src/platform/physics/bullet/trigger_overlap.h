#pragma once

#include "platform/physics/bullet/own_manifold_algorithm.h"

namespace legion {

// Whether two convex shapes overlap, for a pair with a trigger in it: a trigger needs no depth
// and no contact points, only the answer. GJK alone gives it (the cores apart by less than
// their margins, or intersecting); Bullet's general path would go on to EPA for the depth of
// every overlapping pair, the most expensive step of its narrow phase. The one point kept in
// the manifold while they overlap carries no meaning beyond "touching".
class TriggerOverlap final : public OwnManifoldAlgorithm {
public:
    TriggerOverlap(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& info,
                   const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1);

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
};

}  // namespace legion
