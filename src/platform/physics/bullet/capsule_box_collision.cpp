#include "platform/physics/bullet/capsule_box_collision.h"

namespace legion {

namespace {

constexpr btScalar kParallel = btScalar(1e-7);  // a segment's step along an axis too small to cross it
// Points within this of the deepest, where the way out is square to the segment within
// kSquare, are taken to be on one flat stretch of contact.
constexpr btScalar kFlatDepth = btScalar(0.01);
constexpr btScalar kSquare = btScalar(0.05);  // the sine of the tilt from square still taken for square

// Where along the segment the gap to the box can be least. The signed distance to a convex box is
// convex along a segment, and smooth between the places where the segment crosses a face's plane
// or a middle plane, or where two faces are equally near inside: there it is linear (inside) or
// the root of a quadratic (outside). So its least value is at one of those places or at the
// quadratic's least point between two crossings.
class Candidates {
public:
    Candidates(const btVector3& start, const btVector3& step, const btVector3& core) {
        add(0);
        add(1);
        for (int i = 0; i < 3; ++i) {
            if (btFabs(step[i]) < kParallel) continue;
            addWithin((core[i] - start[i]) / step[i]);
            addWithin((-core[i] - start[i]) / step[i]);
        }
        sortCrossings();
        const int crossings = count;
        for (int k = 0; k + 1 < crossings; ++k) addLeastOutside(start, step, core, at[k], at[k + 1]);
        for (int i = 0; i < 3; ++i) {
            if (btFabs(step[i]) >= kParallel) addWithin(-start[i] / step[i]);
        }
        for (int i = 0; i < 3; ++i) {
            for (int j = i + 1; j < 3; ++j) {
                for (btScalar si : {btScalar(-1), btScalar(1)}) {
                    for (btScalar sj : {btScalar(-1), btScalar(1)}) {
                        const btScalar across = si * step[i] - sj * step[j];
                        if (btFabs(across) < kParallel) continue;
                        addWithin((core[i] - core[j] - si * start[i] + sj * start[j]) / across);
                    }
                }
            }
        }
    }

    // 2 ends, 6 face planes, the quadratics between them (7), 3 middle planes, 12 equal depths.
    static constexpr int kMost = 30;

    int size() const { return count; }
    btScalar operator[](int k) const { return at[k]; }

private:
    void add(btScalar t) { at[count++] = t; }
    // A place strictly between the ends (the ends are always there).
    void addWithin(btScalar t) {
        if (t > btScalar(0) && t < btScalar(1)) add(t);
    }
    // 0, 1 and the face planes' crossings come first; put them in order.
    void sortCrossings() {
        for (int k = 1; k < count; ++k) {
            const btScalar t = at[k];
            int j = k;
            for (; j > 0 && at[j - 1] > t; --j) at[j] = at[j - 1];
            at[j] = t;
        }
    }
    // Between two crossings the segment is beyond the same faces: the squared distance is a
    // quadratic in t there.
    void addLeastOutside(const btVector3& start, const btVector3& step, const btVector3& core, btScalar lo, btScalar hi) {
        if (hi - lo <= kParallel) return;
        const btVector3 mid = start + step * ((lo + hi) * btScalar(0.5));
        btScalar curve = 0;
        btScalar slope = 0;
        for (int i = 0; i < 3; ++i) {
            const btScalar face = mid[i] > core[i] ? core[i] : (mid[i] < -core[i] ? -core[i] : mid[i]);
            if (face == mid[i]) continue;
            curve += step[i] * step[i];
            slope += step[i] * (start[i] - face);
        }
        if (curve <= kParallel * kParallel) return;
        addWithin(btMax(lo, btMin(hi, -slope / curve)));
    }

    btScalar at[kMost] = {};
    int count = 0;
};

CapsuleBoxPoint MeasureAt(const btVector3& start, const btVector3& step, const btVector3& core, btScalar reach,
                          btScalar along) {
    CapsuleBoxPoint point;
    point.along = along;
    point.gap = MeasureBoxPoint(start + step * along, core);
    point.depth = point.gap.distance - reach;
    return point;
}

}  // namespace

BoxPointGap MeasureBoxPoint(const btVector3& point, const btVector3& core) {
    BoxPointGap gap;
    gap.onCore = point;
    gap.onCore.setMax(-core);
    gap.onCore.setMin(core);
    const btVector3 out = point - gap.onCore;
    const btScalar outSquared = out.length2();
    if (outSquared > SIMD_EPSILON * SIMD_EPSILON) {
        gap.distance = btSqrt(outSquared);
        gap.normal = out / gap.distance;
        return gap;
    }
    // Inside (or on) the core: out through the nearest face.
    const btVector3 excess = point.absolute() - core;
    const int face = excess.maxAxis();
    const btScalar side = point[face] < btScalar(0) ? btScalar(-1) : btScalar(1);
    gap.onCore = point;
    gap.onCore[face] = side * core[face];
    gap.normal.setZero();
    gap.normal[face] = side;
    gap.distance = excess[face];
    return gap;
}

int MeasureCapsuleBox(const btVector3& start, const btVector3& end, const btVector3& core, btScalar reach, btScalar limit,
                      CapsuleBoxPoint points[3]) {
    const btVector3 step = end - start;
    const Candidates candidates(start, step, core);
    CapsuleBoxPoint measured[Candidates::kMost] = {};
    int deepest = 0;
    for (int k = 0; k < candidates.size(); ++k) {
        measured[k] = MeasureAt(start, step, core, reach, candidates[k]);
        if (measured[k].depth < measured[deepest].depth) deepest = k;
    }
    if (measured[deepest].depth > limit) return 0;
    int count = 0;
    points[count++] = measured[deepest];
    // Where the gap is as small as the least along a stretch (a capsule lying on a face, or
    // standing against one), the stretch's two ends hold the capsule: the points there whose
    // way out is square to the segment, so that they lie on its surface.
    const btScalar length = step.length();
    if (length <= kParallel) return count;
    const btVector3 along = step / length;
    int first = -1;
    int last = -1;
    for (int k = 0; k < candidates.size(); ++k) {
        const CapsuleBoxPoint& p = measured[k];
        if (p.depth > measured[deepest].depth + kFlatDepth || btFabs(p.gap.normal.dot(along)) > kSquare) continue;
        if (first < 0 || p.along < measured[first].along) first = k;
        if (last < 0 || p.along > measured[last].along) last = k;
    }
    if (first < 0) return count;
    const btScalar apart = reach * btScalar(0.5);
    for (int k : {first, last}) {
        if (btFabs(measured[k].along - measured[deepest].along) * length <= apart) continue;
        if (count == 2 && btFabs(measured[k].along - points[1].along) * length <= apart) continue;
        points[count++] = measured[k];
    }
    return count;
}

CapsuleBoxCollision::CapsuleBoxCollision(btPersistentManifold* shared, const btCollisionAlgorithmConstructionInfo& info,
                                         const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                         bool isSwapped)
    : OwnManifoldAlgorithm(shared, info, isSwapped ? body1 : body0, isSwapped ? body0 : body1), swapped(isSwapped) {}

void CapsuleBoxCollision::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo& /*info*/, btManifoldResult* result) {
    if (!manifold) return;
    result->setPersistentManifold(manifold);
    const btCollisionObjectWrapper* capsuleWrap = swapped ? body1 : body0;
    const btCollisionObjectWrapper* boxWrap = swapped ? body0 : body1;
    const auto* capsule = static_cast<const btCapsuleShape*>(capsuleWrap->getCollisionShape());
    const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());

    const btTransform& placement = capsuleWrap->getWorldTransform();
    const btTransform& boxPlacement = boxWrap->getWorldTransform();
    const btVector3 half = placement.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
    const btVector3 start = boxPlacement.invXform(placement.getOrigin() - half);
    const btVector3 end = boxPlacement.invXform(placement.getOrigin() + half);
    const btScalar margin = box->getMargin();
    CapsuleBoxPoint points[3];
    const int count = MeasureCapsuleBox(start, end, box->getHalfExtentsWithoutMargin(), capsule->getRadius() + margin,
                                        result->m_closestPointDistanceThreshold + BreakingThreshold(), points);
    // Apart: nothing of an earlier step may linger as touching.
    if (count == 0) {
        manifold->clearManifold();
        return;
    }
    for (int k = 0; k < count; ++k) {
        const BoxPointGap& gap = points[k].gap;
        result->addContactPoint(boxPlacement.getBasis() * gap.normal, boxPlacement * (gap.onCore + gap.normal * margin),
                                points[k].depth);
    }
    if (ownManifold) result->refreshContactPoints();
}

}  // namespace legion
