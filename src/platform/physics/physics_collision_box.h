#pragma once

#include <glm/vec3.hpp>

#include "platform/physics/physics_collider.h"
#include "platform/reflect/registry_access.h"

namespace legion {

// Turned with its object; scaled by its object's scale on each axis.
class CollisionBox final : public Collider {
public:
    CollisionBox() : Collider(ColliderKind::Box) {}

    const glm::vec3& Size() const { return size; }
    void SetSize(const glm::vec3& value) {
        size = value;
        NoteSettingsChanged();
    }

private:
    LEGION_REGISTRY_ACCESS(CollisionBox);

    glm::vec3 size{1.0f};
};

}  // namespace legion
