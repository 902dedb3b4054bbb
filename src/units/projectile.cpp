/*
 * Flies a projectile from launch to hit and clears it away. SetUpCurve places it and its path,
 * then OnFrame advances it through Step, along the path first and straight ahead once the path is
 * used up. OnTriggerEntered ends the flight on a soldier or on scenery, and Spend hands the object
 * to its pool or destroys it. The pool calls Rearm before a launch, and DestroyPath keeps or
 * destroys the path according to whether the pool is at its limit.
 */
#include "units/projectile.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtx/norm.hpp>

#include "platform/services/audio.h"
#include "platform/animation/bezier_path.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/animation/path_point.h"
#include "platform/physics/physics_collider.h"
#include "platform/physics/physics_layers.h"
#include "platform/physics/physics_system.h"
#include "platform/reflect/registration.h"
#include "platform/core/scene_object.h"
#include "units/projectile_pool.h"
#include "units/spawned_objects.h"
#include "units/unit.h"

namespace legion {

LEGION_REGISTER_ENUM(ProjectileTrajectory) {
    type.Value("linear", ProjectileTrajectory::linear);
    type.Value("curve", ProjectileTrajectory::curve);
}

LEGION_REGISTER_COMPONENT(Projectile) {
    type.Field("speedCurve", &Projectile::speedCurve);
    type.Field("speedLinear", &Projectile::speedLinear);
    type.Field("hitForce", &Projectile::hitForce);
    type.Field("attachToTarget", &Projectile::attachToTarget);
    type.Field("autoDestroy", &Projectile::autoDestroy);
    type.Field("curvePercent", &Projectile::curvePercent);
    type.Field("curve", &Projectile::curve);
    type.Field("ExcludeID", &Projectile::ExcludeID);
    type.Field("Trajectory", &Projectile::Trajectory);
}

namespace {

void FaceAlong(Transform& transform, const glm::vec3& direction) {
    // The bound is on the squared length, so a direction shorter than about 1e-6 leaves the facing
    // as it was instead of giving a meaningless one.
    if (glm::length2(direction) > 1e-12f) transform.SetForward(direction);
}

}  // namespace

void Projectile::OnCreated() { flying = false; }

Collider* Projectile::OwnCollider() const { return GetSceneObject().GetComponent<Collider>(); }

BezierPath* Projectile::Curve() {
    // Looks again whenever the kept reference is empty, which is why DestroyPath can clear it and
    // Rearm has to set it back.
    if (!curve) curve = GetSceneObject().GetComponentInChildren<BezierPath>();
    return curve.Get();
}

void Projectile::SetUpCurve(const glm::vec3& from, const glm::vec3& to) {
    curveFlown = false;
    // curvePercent is not reset here; Rearm has zeroed it for a projectile that comes from the
    // pool.
    flightTime = 0.0f;
    SceneObject* container = SpawnedObjectsParent();
    Transform& self = GetTransform();
    GetSceneObject().SetParent(container, true);
    const glm::vec3 direction = to - from;
    FaceAlong(self, direction);
    const glm::vec3 unit = glm::length2(direction) > 1e-12f ? glm::normalize(direction) : self.Forward();
    // Starts one unit along the way: from (0, 1, 0) towards (10, 1, 0) it is put at (1, 1, 0). If
    // both ends coincide, the current facing serves as the direction. A straight shot flies on
    // from here, while an arc is placed by its path in the first Step.
    self.SetPosition(from + unit);

    BezierPath* path = Curve();
    Transform* pathTransform = path ? &path->GetTransform() : nullptr;
    // Without a usable path the launch stops here with flying still false, even for a straight
    // shot.
    if (!pathTransform || pathTransform->ChildCount() < 2) {
        Log::Error("Projectile on \"" + GetSceneObject().Name() +
                   "\": its path object needs a BezierPath with two point children; it cannot fly");
        return;
    }
    // The path has to leave the projectile, or it would move along with the very object it guides.
    pathTransform->GetSceneObject().SetParent(container, true);
    pathTransform->SetPosition(from);
    Transform& start = *pathTransform->GetChild(0);
    Transform& end = *pathTransform->GetChild(1);
    // Set after the path has been moved, because moving the parent carries its point children
    // along.
    end.SetPosition(to);
    FaceAlong(start, end.Position() - start.Position());
    // Half the distance sizes both handles: for points 10 apart they are (0, -5, -5) and (0, 5,
    // 5), so a longer throw climbs higher.
    const float half = glm::distance(start.Position(), end.Position()) * 0.5f;
    if (PathPoint* point = start.GetSceneObject().GetComponent<PathPoint>()) {
        if (point->handleStyle == PathHandleStyle::None) point->SetHandleStyle(PathHandleStyle::Independent);
        point->SetHandleIn({0.0f, -half, -half});
        point->SetHandleOut({0.0f, half, half});
    }

    // Rearm switched the collider off, so it is from here on that the projectile can hit.
    if (Collider* own = OwnCollider()) own->SetEnabled(true);
    flying = true;
    Step(GetEngine().GetTime().DeltaTime());
}

void Projectile::OnFrame() {
    if (!flying) return;
    const float dt = GetEngine().GetTime().DeltaTime();
    flightTime += dt;
    // A straight shot that missed flies level for ever, out of the fight and out of sight.
    if (flightTime > kMaxFlightSeconds) {
        flying = false;
        Spend();
        return;
    }
    Step(dt);
}

void Projectile::Step(float dt) {
    Transform& self = GetTransform();
    // No path is used for a straight shot or after the arc has been flown; the projectile then
    // keeps its last facing and moves at speedLinear.
    BezierPath* path = Trajectory == ProjectileTrajectory::curve && !curveFlown ? Curve() : nullptr;
    if (!path) {
        self.SetPosition(self.Position() + self.Forward() * (speedLinear * dt));
        return;
    }
    // From 0.97, a step of 0.02 seconds at speed 1 would reach 0.99 and is held at 0.98. The
    // look-ahead of 0.015 then asks for 0.995, still short of the path's end at 1, so there is a
    // point ahead to face.
    curvePercent = std::clamp(curvePercent + speedCurve * dt, 0.0f, kMaxCurvePercent);
    self.SetPosition(path->GetPointAt(curvePercent));
    FaceAlong(self, path->GetPointAt(curvePercent + kLookAhead) - self.Position());
    if (curvePercent >= kMaxCurvePercent) {
        DestroyPath();
        curveFlown = true;
    }
}

// Lets go of the path. Below the pool's limit, or without a pool, it is destroyed; at the limit it
// is hidden under the projectile for the next launch. Being inactive, it is not found by a later
// Curve(), so calling this twice does no more.
void Projectile::DestroyPath() {
    BezierPath* path = Curve();
    curve = nullptr;
    if (!path) return;
    if (!pool || !keeper || !keeper->AtLimit(*pool)) {
        Destroy(path->GetSceneObject());
        return;
    }
    SceneObject& pathObject = path->GetSceneObject();
    pathObject.SetParent(&GetSceneObject(), false);
    pathObject.SetActive(false);
}

void Projectile::Rearm() {
    flying = false;
    curveFlown = false;
    flightTime = 0.0f;
    curvePercent = 0.0f;
    // hadPath remembers that a path once existed, so one that was destroyed is not searched for
    // again.
    if (!ownPath && !hadPath) {
        ownPath = Curve();
        hadPath = bool(ownPath);
        // Room for the trail's child and for the path coming home, so that no later hit grows
        // the list.
        GetSceneObject().ReserveChildren(GetTransform().ChildCount() + 2);
        // Measured once now, so that the path's tables have their room before a throw that
        // comes from the pool uses them for the first time (a straight shot never does).
        if (BezierPath* made = ownPath.Get()) made->GetPointAt(0.0f);
    }
    // Keeps a waiting projectile from hitting anything before SetUpCurve launches it.
    if (Collider* own = OwnCollider()) own->SetEnabled(false);
    BezierPath* path = ownPath.Get();
    if (!path) return;
    SceneObject& pathObject = path->GetSceneObject();
    Transform& placed = pathObject.GetTransform();
    // The path is still out among the spawned objects if the flight ended without DestroyPath, as
    // when it ran out of time.
    if (placed.Parent() != &GetTransform()) pathObject.SetParent(&GetSceneObject(), false);
    pathObject.SetActive(true);
    // The launch places the end point and turns the start point; the rest is put back as made.
    placed.SetLocalPosition(glm::vec3(0.0f));
    // glm's constructor takes w first, so this is the identity rotation.
    placed.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (placed.ChildCount() > 0) placed.GetChild(0)->SetLocalPosition(glm::vec3(0.0f));
    curve = ownPath;
}

void Projectile::Spend() {
    ProjectilePool* from = pool ? keeper.Get() : nullptr;
    if (from && from->Keeps(*this)) {
        from->GiveBack(*this);
        return;
    }
    // Must come before pool is cleared, since Forget returns at once for a projectile without one.
    // The null pool then makes DestroyPath destroy the path instead of keeping it.
    if (from) from->Forget(*this);
    pool = nullptr;  // the path goes with it
    DestroyPath();
    Destroy(GetSceneObject());
}

void Projectile::OnTriggerEntered(Collider& other) {
    SceneObject& object = other.GetSceneObject();
    const PhysicsLayers& layers = GetEngine().Physics().Layers();
    if (object.Layer() == layers.NameToLayer("Actor")) {
        Unit* unit = object.GetComponent<Unit>();
        // Flies on through an actor without a Unit and through its own group, without stopping.
        if (!unit || unit->GroupID() == ExcludeID) return;
        flying = false;
        // The soldier struck says how it sounds: a shield wall, a man, an archer under a pilum.
        GetEngine().GetAudio().PlaySound(unit->ProjectileHitSound());
        Transform& self = GetTransform();
        // The push follows the direction of flight, with hitForce as its strength.
        unit->TakeDamage(1, self.Position(), self.Forward() * hitForce, false);
        if (attachToTarget) GetSceneObject().SetParent(&object, true);
        DestroyPath();
        // Without autoDestroy the projectile stays where it struck, and its pool can take it back
        // later through ReclaimStopped.
        if (autoDestroy) Spend();
        return;
    }
    // Scenery: walls and props on "Default", the floor on "Ground" (where the ragdolls land).
    const bool scenery = object.Layer() == layers.NameToLayer("Default") || object.Layer() == layers.NameToLayer("Ground");
    if (scenery && !other.IsTrigger()) {
        flying = false;
        // A projectile lying in scenery must not hurt whoever walks into it. It is not spent here,
        // so it stays in view.
        if (Collider* own = OwnCollider()) own->SetEnabled(false);
        DestroyPath();
    }
}

}  // namespace legion
