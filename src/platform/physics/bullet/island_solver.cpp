/*
 * Solves one group of bodies with Bullet's sequential impulse solver, after picking the pass count
 * from the largest answer iterationsOf gives for its bodies.
 */
#include "platform/physics/bullet/island_solver.h"

#include <algorithm>
#include <utility>

namespace legion {

IslandSolver::IslandSolver(IterationsOf of) : iterationsOf(std::move(of)) {}

btScalar IslandSolver::solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                                  btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                                  btIDebugDraw* debugDrawer, btDispatcher* dispatcher) {
    // The most any body asks for, a body asking nothing of its own counting as the world's.
    int passes = 0;
    for (int i = 0; i < numBodies; ++i) {
        const int wanted = iterationsOf(*bodies[i]);
        // With 10 in info, bodies asking 4 and 6 get 6 passes; bodies asking 4 and 0 get 10, since
        // 0 stands for info's count.
        passes = std::max(passes, wanted > 0 ? wanted : info.m_numIterations);
    }
    const auto solve = [&](const btContactSolverInfo& used) {
        return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds, constraints,
                                                               numConstraints, used, debugDrawer, dispatcher);
    };
    // A group without bodies leaves passes at 0, and then info's own count holds.
    if (passes == 0 || passes == info.m_numIterations) return solve(info);
    btContactSolverInfo own = info;
    own.m_numIterations = passes;
    return solve(own);
}

}  // namespace legion
