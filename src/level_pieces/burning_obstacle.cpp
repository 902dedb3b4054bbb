#include "level_pieces/burning_obstacle.h"

#include "sounds/game_sounds.h"
#include "platform/engine/engine.h"
#include "platform/render/camera_rig.h"
#include "platform/services/audio.h"
#include "platform/core/log.h"
#include "platform/physics/physics_collider.h"
#include "platform/physics/physics_layers.h"
#include "platform/physics/physics_system.h"
#include "platform/reflect/registration.h"
#include "platform/render/renderer.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "units/collider_assistant.h"
#include "units/unit.h"

namespace legion {

LEGION_REGISTER_COMPONENT(BurningObstacle) {
    type.Field("moveSpeed", &BurningObstacle::moveSpeed);
    type.Field("rotateSpeed", &BurningObstacle::rotateSpeed);
    type.Field("detectZone", &BurningObstacle::detectZone);
}

void BurningObstacle::OnFirstFrame() {
    SetEnabled(false);
    if (Collider_Assistant* zone = detectZone.Get()) {
        zone->OnTrigEnter.Add(this, &BurningObstacle::DetectZone_OnTrigEnter);
    } else {
        Log::Error("BurningObstacle on '" + GetSceneObject().Name() + "': detectZone is not set; it never rolls");
    }
    if (!GetSceneObject().GetComponent<Renderer>()) {
        Log::Error("BurningObstacle on '" + GetSceneObject().Name() + "': no renderer on its object; it never rolls");
    }
}

void BurningObstacle::OnDestroyed() {
    if (Collider_Assistant* zone = detectZone.Get()) zone->OnTrigEnter.Remove(this, &BurningObstacle::DetectZone_OnTrigEnter);
}

void BurningObstacle::DetectZone_OnTrigEnter(Collider& coll, Component* /*owner*/) {
    if (spent || Enabled() || !coll.GetSceneObject().CompareTag("Legion")) return;
    // In view or not, it rolls: only leaving the view while it rolls retires it. Far ahead, a
    // sleeping log drifts out of the top of the view and back as the camera comes nearer, so
    // what the view did while it slept says nothing about whether the player will see it roll.
    SetEnabled(true);
    if (Collider_Assistant* zone = detectZone.Get()) {
        if (Collider* c = zone->Collider()) c->SetEnabled(false);
    }
}

void BurningObstacle::OnFrame() {
    const float dt = GetEngine().GetTime().DeltaTime();
    Transform& transform = GetTransform();
    // Both steps scale with the frame time: a moveSpeed of -4 covers 2 units towards -z in half a
    // second at any frame rate.
    transform.Translate({0.0f, 0.0f, moveSpeed * dt});
    transform.Rotate({rotateSpeed * dt, 0.0f, 0.0f});
}

void BurningObstacle::OnTriggerEntered(Collider& other) {
    if (!Enabled()) return;
    SceneObject& object = other.GetSceneObject();
    const bool actor = object.Layer() == GetEngine().Physics().Layers().NameToLayer("Actor");
    if (!actor && !object.CompareTag("Hostage")) return;
    Unit* unit = object.GetComponent<Unit>();
    if (!unit) return;
    unit->TakeDamage(kContactDamage, true);
    // One knock and one shake a log, however many it bowls over.
    if (!struck) {
        struck = true;
        GetEngine().GetAudio().PlaySound(GameSounds::log_hit);
        GetEngine().Cameras().Shake(logShake, logShakeTime);
    }
}

// Heard only while rolling: a sleeping (disabled) log hears no visibility change.
void BurningObstacle::OnBecameInvisible() { Spend(); }

void BurningObstacle::Spend() {
    // Each step sets a fixed state, so a repeated call changes nothing more.
    spent = true;
    SetEnabled(false);
    if (Collider_Assistant* zone = detectZone.Get()) {
        if (Collider* c = zone->Collider()) c->SetEnabled(false);
    }
}

}  // namespace legion
