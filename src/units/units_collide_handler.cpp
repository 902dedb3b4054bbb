/*
 * Settles a clash between two soldiers: the damage is dealt first, then a sound and a particle
 * burst mark the point halfway between them. On creation the handler stores itself in the static
 * Instance, which callers can use to reach it. Both clash methods end in ShowBurst, which also
 * copes with having no prefab.
 */
#include "units/units_collide_handler.h"

#include <glm/gtc/quaternion.hpp>

#include "sounds/game_sounds.h"
#include "platform/services/audio.h"
#include "platform/engine/engine.h"
#include "platform/assets/object_template.h"
#include "platform/render/particle_effect.h"
#include "platform/reflect/registration.h"
#include "units/spawned_objects.h"
#include "platform/core/scene_object.h"
#include "units/unit_footman.h"

namespace legion {

LEGION_REGISTER_COMPONENT(UnitsCollideHandler) { type.Field("fxBoomPrefab", &UnitsCollideHandler::fxBoomPrefab); }

UnitsCollideHandler* UnitsCollideHandler::Instance = nullptr;

namespace {

glm::vec3 Midpoint(const Component& a, const Component& b) {
    return a.GetTransform().Position() * 0.5f + b.GetTransform().Position() * 0.5f;
}

}  // namespace

void UnitsCollideHandler::OnCreated() { Instance = this; }

void UnitsCollideHandler::OnDestroyed() {
    // If a second handler was created before this one goes, Instance already points to the newer
    // one and must be left alone.
    if (Instance == this) Instance = nullptr;
}

void UnitsCollideHandler::Handle_Melee_Melee(UnitFootman& unit_Caller, UnitFootman& unit_Other) {
    unit_Other.TakeDamage(1, glm::vec3(0.0f), unit_Caller.GetTransform().Forward(), false);
    unit_Caller.TakeDamage(1, glm::vec3(0.0f), unit_Other.GetTransform().Forward(), false);
    ShowBurst(Midpoint(unit_Caller, unit_Other));
}

void UnitsCollideHandler::Handle_Melee_Ranged(UnitFootman& unit_Caller, Unit& unit_Other) {
    unit_Other.TakeDamage(1, glm::vec3(0.0f), unit_Caller.GetTransform().Forward(), true);
    ShowBurst(Midpoint(unit_Caller, unit_Other));
}

void UnitsCollideHandler::ShowBurst(const glm::vec3& position) {
    GetEngine().GetAudio().PlaySound(GameSounds::clash);
    // Without a prefab the clash is still heard, because the sound was started above.
    if (!fxBoomPrefab) return;
    // Under the trash container: a clash in the last moments of a level must not outlive it.
    SceneObject& burst = fxBoomPrefab->CreateCopy(SpawnedObjectsParent(), position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    std::vector<ParticleEffect*> effects;
    burst.GetComponentsInChildren(effects);
    // Clashes happen all level long; a burst that stayed would pile up.
    for (ParticleEffect* effect : effects) {
        // The two flags work together: an effect that loops would never be done, so
        // destroyWhenDone alone would not remove it.
        effect->looping = false;
        effect->destroyWhenDone = true;
    }
}

}  // namespace legion
