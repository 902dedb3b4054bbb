#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/reflect/registry_access.h"
#include "units/projectile_trajectory.h"

namespace legion {

class BezierPath;
class Collider;
class ObjectTemplate;
class ProjectilePool;

// An arrow or a pilum. A fresh copy, or one taken from the ProjectilePool, lies still until
// SetUpCurve launches it; it then flies along its own climbing arc or straight, spares the
// soldiers of ExcludeID and stops at the first other soldier (hurting and pushing it) or in solid
// scenery.
class Projectile : public Component {
public:
    float speedCurve = 1.0f;    // share of the whole path per second
    float speedLinear = 10.0f;  // distance per second
    float hitForce = 1.0f;
    bool attachToTarget = false;
    bool autoDestroy = false;
    float curvePercent = 0.0f;
    Ref<BezierPath> curve;
    std::string ExcludeID;
    ProjectileTrajectory Trajectory = ProjectileTrajectory::linear;

    static constexpr float kMaxCurvePercent = 0.98f;
    static constexpr float kLookAhead = 0.015f;
    // Game seconds of flight after which a projectile that has met nothing is removed; an arrow
    // crosses an archer's whole range in under one.
    static constexpr float kMaxFlightSeconds = 4.0f;

    // The flight path: the one kept, or else the first on an active object here or below.
    BezierPath* Curve();
    // Launches from `from` towards `to`: moves itself and its path out among the spawned
    // objects, shapes the arc and takes its first step of flight in this same frame.
    void SetUpCurve(const glm::vec3& from, const glm::vec3& to);

    bool IsFlying() const { return flying; }

protected:
    void OnCreated() override;
    void OnFrame() override;
    void OnTriggerEntered(Collider& other) override;

private:
    LEGION_REGISTRY_ACCESS(Projectile);
    friend class ProjectilePool;

    void Step(float dt);
    void DestroyPath();
    // Back to how a fresh copy lies: still, its collider off, its path under it as made.
    void Rearm();
    // Done with: back to its pool, or removed when it came from none.
    void Spend();
    Collider* OwnCollider() const;

    // Motion stops on a hit while the hit rules go on, so the motion is not the component's
    // enabled flag (a disabled component would hear no more contacts).
    bool flying = false;
    // The arc is over and its path gone; the launch had moved the path out from under this
    // object, so looking below for another on every later step would only ever fail.
    bool curveFlown = false;
    float flightTime = 0.0f;  // game seconds since the launch
    // The pool's template it came from; null for a projectile made otherwise.
    const ObjectTemplate* pool = nullptr;
    Ref<ProjectilePool> keeper;  // the pool that handed it out
    // A pooled projectile keeps its path for the next launch, hidden under it once flown.
    Ref<BezierPath> ownPath;
    bool hadPath = false;
};

}  // namespace legion
