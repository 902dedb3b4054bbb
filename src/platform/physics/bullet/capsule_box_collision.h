#pragma once

#include "platform/physics/bullet/own_manifold_algorithm.h"

namespace legion {

// A point against a box's core (its half extents without the margin), in the box's frame: the
// nearest point of the core's surface, the way out of it there, and the signed distance
// (negative inside). The box's surface is the core grown by the margin, rounded at the edges, as
// Bullet's convex path sees it.
struct BoxPointGap {
    btVector3 onCore;
    btVector3 normal;
    btScalar distance;
};

BoxPointGap MeasureBoxPoint(const btVector3& point, const btVector3& core);

// One contact of a capsule with a box, in the box's frame: where on the segment (0 at its start,
// 1 at its end), the gap there, and the depth of the surfaces (negative when they overlap).
struct CapsuleBoxPoint {
    btScalar along;
    BoxPointGap gap;
    btScalar depth;
};

// The capsule's segment (start, end, in the box's frame) against the box: the deepest point,
// and where the capsule lies along a face, the two ends of that stretch too, so that it rests
// on both. reach is the capsule's radius and the box's margin together; points
// deeper than limit are left out. Returns how many points it wrote (0 to 3), deepest first.
int MeasureCapsuleBox(const btVector3& start, const btVector3& end, const btVector3& core, btScalar reach, btScalar limit,
                      CapsuleBoxPoint points[3]);

// Capsule against box in closed form. Bullet's general convex path runs GJK (and EPA once they
// overlap) for every fighter and fallen limb on the ground's box, and finds one point a step;
// the segment against the box gives the deepest point exactly, and both ends of a lying capsule.
class CapsuleBoxCollision final : public OwnManifoldAlgorithm {
public:
    CapsuleBoxCollision(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& info,
                        const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1, bool swapped);

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;

    using CreateFunc = OwnCreateFunc<CapsuleBoxCollision>;

private:
    bool swapped = false;  // the box is body 0
};

}  // namespace legion
