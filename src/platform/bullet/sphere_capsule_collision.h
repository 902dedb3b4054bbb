#pragma once

#include "platform/bullet/own_manifold_algorithm.h"

namespace legion {

// Sphere against capsule in closed form: the sphere's centre against the capsule's segment
// gives the one deepest point exactly. Bullet's general convex path (GJK, then EPA once they
// overlap) reaches the same point by iteration at several times the cost, and every detect
// and hit zone of a soldier is a sphere over the soldiers' capsules.
class SphereCapsuleCollision final : public OwnManifoldAlgorithm {
public:
    SphereCapsuleCollision(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& info,
                           const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1, bool swapped);

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;

    struct CreateFunc final : public btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

private:
    bool swapped = false;  // the capsule is body 0
    bool trigger = false;  // either object is a trigger, which has no contact response
};

}  // namespace legion
