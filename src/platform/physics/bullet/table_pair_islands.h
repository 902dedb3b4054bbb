#pragma once

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

namespace legion {

// Bullet's island manager, except that the pairs the trigger table judges are left out unread
// when islands are united: both their objects are moved by no solver and so merge no islands,
// yet Bullet read both objects of every pair each step to find that out (a battle's zones hold
// most of the world's pairs). The islands come out as Bullet's own.
class TablePairIslands final : public btSimulationIslandManager {
public:
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
};

}  // namespace legion
