/*
 * Describes a collider's shape as plain values and reports its changes to the physics system.
 * Geometry gives the shape before the object's scale, and WorldBounds builds on it to reach world
 * space. Setters store first and then notify by slot number, while the life cycle hooks hand over
 * the collider itself.
 */
#include "platform/physics/physics_collider.h"

#include "platform/engine/engine.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_collision_box.h"
#include "platform/physics/physics_collision_capsule.h"
#include "platform/physics/physics_collision_sphere.h"
#include "platform/physics/physics_shape.h"
#include "platform/physics/physics_system.h"
#include "platform/reflect/registration.h"
#include "platform/core/scene_object.h"

namespace legion {

// Colliders are placed as one of their shapes; these fields come with each of them.
LEGION_REGISTER_COMPONENT(Collider) {
    type.Field("trigger", &Collider::trigger);
    type.Field("center", &Collider::center);
}

// The casts are unchecked, so kind must match the actual class. What extent holds depends on kind:
// a sphere of radius 2 gives (2, 0, 0), a capsule of radius 0.5 and height 2 gives (0.5, 2, 0),
// and a box its size. Only a capsule sets axis.
ColliderGeometry Collider::Geometry() const {
    ColliderGeometry g;
    g.kind = kind;
    g.center = center;
    switch (kind) {
        case ColliderKind::Sphere: g.extent = {static_cast<const CollisionSphere*>(this)->Radius(), 0.0f, 0.0f}; break;
        case ColliderKind::Box: g.extent = static_cast<const CollisionBox*>(this)->Size(); break;
        case ColliderKind::Capsule: {
            const auto* capsule = static_cast<const CollisionCapsule*>(this);
            g.extent = {capsule->Radius(), capsule->Height(), 0.0f};
            g.axis = capsule->Along();
            break;
        }
    }
    return g;
}

// ScaleShape already puts the object's scale into the shape, so ShapeBounds is given just a world
// centre and a rotation.
Bounds Collider::WorldBounds() const {
    const Transform& t = GetTransform();
    const ColliderGeometry g = Geometry();
    ScaledShape shape;
    ScaleShape(g, t.LossyScale(), shape);
    return ShapeBounds(shape, t.TransformPoint(g.center), t.Rotation());
}

// Searches from the collider's own object up through its parents, afresh on each call. The nearest
// enabled body wins: a disabled one is passed over, so a collider beneath it gets an enabled body
// further up, or null if there is none.
PhysicsBody* Collider::AttachedBody() const {
    for (const SceneObject* o = &GetSceneObject(); o; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            auto* body = dynamic_cast<PhysicsBody*>(c.get());
            if (body && body->Enabled()) return body;
        }
    }
    return nullptr;
}

void Collider::SetTrigger(bool value) {
    trigger = value;
    NoteSettingsChanged();
}

void Collider::SetCenter(const glm::vec3& value) {
    center = value;
    NoteSettingsChanged();
}

void Collider::SetTeamKey(uint32_t key) {
    teamKey = key;
    NoteSettingsChanged();
}

void Collider::SetSkipsOwnTeam(bool skips) {
    skipsOwnTeam = skips;
    NoteSettingsChanged();
}

// The sign is checked before the cast, as -1 would turn into slot 4294967295.
void Collider::NoteSettingsChanged() {
    if (physicsSlot >= 0) GetEngine().Physics().NoteColliderSettings(static_cast<uint32_t>(physicsSlot));
}

void Collider::OnCreated() { GetEngine().Physics().AddCollider(*this); }

void Collider::OnEnabled() { GetEngine().Physics().SetColliderLive(*this, true); }

void Collider::OnDisabled() { GetEngine().Physics().SetColliderLive(*this, false); }

void Collider::OnDestroyed() { GetEngine().Physics().RemoveCollider(*this); }

void Collider::OnObjectComponentsChanged() {
    if (physicsSlot >= 0) GetEngine().Physics().NoteListenersChanged(static_cast<uint32_t>(physicsSlot));
}

}  // namespace legion
