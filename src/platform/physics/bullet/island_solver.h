#pragma once

#include <functional>

#include <btBulletDynamicsCommon.h>

namespace legion {

// Bullet's solver, with as many passes over an island as its bodies ask for: the most any of
// them asks, a body that asks nothing of its own counting as the world's count. So a body may
// ask for fewer (a fallen soldier's bones, which only have to look right) and gets them only
// when everything in its island asks for as few. The world hands it one island at a time
// (btContactSolverInfo::m_minimumSolverBatchSize of 1), so a light island is never solved
// together with one that needs every pass; islands share no body, so solving them apart
// leaves each as it was.
class IslandSolver final : public btSequentialImpulseConstraintSolver {
public:
    // The passes a body asks for; 0 or less for the world's own.
    using IterationsOf = std::function<int(const btCollisionObject&)>;

    explicit IslandSolver(IterationsOf iterationsOf);

    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                        btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                        btIDebugDraw* debugDrawer, btDispatcher* dispatcher) override;

private:
    IterationsOf iterationsOf;
};

}  // namespace legion
