#pragma once

#include "platform/physics/physics_collider.h"
#include "platform/reflect/registry_access.h"

namespace legion {

// Scaled by the largest of its object's three scales.
class CollisionSphere final : public Collider {
public:
    CollisionSphere() : Collider(ColliderKind::Sphere) {}

    float Radius() const { return radius; }
    void SetRadius(float value) {
        radius = value;
        NoteSettingsChanged();
    }

private:
    LEGION_REGISTRY_ACCESS(CollisionSphere);

    float radius = 0.5f;
};

}  // namespace legion
