#pragma once

#include "platform/physics/physics_collider.h"
#include "platform/reflect/registry_access.h"

namespace legion {

// A cylinder with a half sphere at each end, lying along one of its object's axes. The height
// counts the caps; a height below twice the radius leaves a sphere.
class CollisionCapsule final : public Collider {
public:
    CollisionCapsule() : Collider(ColliderKind::Capsule) {}

    float Radius() const { return radius; }
    void SetRadius(float value) {
        radius = value;
        NoteSettingsChanged();
    }
    float Height() const { return height; }
    void SetHeight(float value) {
        height = value;
        NoteSettingsChanged();
    }
    // The axis the capsule lies along.
    Axis Along() const { return axis; }
    void SetAlong(Axis value) {
        axis = value;
        NoteSettingsChanged();
    }

private:
    LEGION_REGISTRY_ACCESS(CollisionCapsule);

    float radius = 0.5f;
    float height = 2.0f;
    Axis axis = Axis::Y;
};

}  // namespace legion
