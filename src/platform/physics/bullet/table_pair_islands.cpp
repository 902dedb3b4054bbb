#include "platform/physics/bullet/table_pair_islands.h"

#include "platform/physics/bullet/trigger_pair_table.h"

namespace legion {

void TablePairIslands::updateActivationState(btCollisionWorld* world, btDispatcher* /*dispatcher*/) {
    // As Bullet's own: every object moved by the solver is an island of its own to begin with.
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    int islands = 0;
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* object = objects[i];
        if (!object->isStaticOrKinematicObject()) object->setIslandTag(islands++);
        object->setCompanionId(-1);
        object->setHitFraction(btScalar(1));
    }
    initUnionFind(islands);
    // Fewer than two bodies the solver moves: nothing to unite.
    if (islands < 2) return;
    btOverlappingPairCache* cache = world->getPairCache();
    const btBroadphasePair* pairs = cache->getOverlappingPairArrayPtr();
    const int count = cache->getNumOverlappingPairs();
    btUnionFind& unions = getUnionFind();
    for (int i = 0; i < count; ++i) {
        const btBroadphasePair& pair = pairs[i];
        if (TriggerPairTable::IsJudged(pair)) continue;
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (a && a->mergesSimulationIslands() && b && b->mergesSimulationIslands()) {
            unions.unite(a->getIslandTag(), b->getIslandTag());
        }
    }
}

}  // namespace legion
