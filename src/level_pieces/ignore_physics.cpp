/*
 * Switches off collisions among a listed set of colliders once, when the component is created.
 */
#include "level_pieces/ignore_physics.h"

#include "platform/engine/engine.h"
#include "platform/physics/physics_collider.h"
#include "platform/physics/physics_system.h"
#include "platform/reflect/registration.h"

namespace legion {

LEGION_REGISTER_COMPONENT(IgnorePhysics) { type.Field("collidersToIgnore", &IgnorePhysics::collidersToIgnore); }

void IgnorePhysics::OnCreated() {
    PhysicsSystem& physics = GetEngine().Physics();
    for (size_t i = 0; i < collidersToIgnore.size(); ++i) {
        for (size_t j = 0; j < collidersToIgnore.size(); ++j) {
            Collider* a = collidersToIgnore[i].Get();
            Collider* b = collidersToIgnore[j].Get();
            // Three colliders give six calls, each pair both ways round; i != j keeps an entry
            // from being paired with itself, and empty references are skipped.
            if (i != j && a && b) physics.SetPairIgnored(*a, *b);
        }
    }
}

}  // namespace legion
