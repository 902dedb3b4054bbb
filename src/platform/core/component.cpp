/*
 * Passes a component's requests on to its scene object and engine, which keep the routines and
 * delayed calls. The engine is reached through the owner and its scene, so nearly everything here
 * needs an owner to be set.
 */
#include "platform/core/component.h"

#include "platform/engine/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace legion {

Transform& Component::GetTransform() const { return owner->GetTransform(); }

Engine& Component::GetEngine() const { return owner->GetScene().GetEngine(); }

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    // The flag is already changed here, so code the engine runs in answer sees the new value.
    GetEngine().ComponentEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const { return enabled && !destroyed && owner->ActiveInHierarchy(); }

RoutineId Component::StartRoutine(Routine routine) {
    // Like any hook, a routine needs a live object to run on.
    if (destroyed || !owner->ActiveInHierarchy()) return {};
    // StopAllRoutines finds the routine again by the component's handle given here.
    return GetEngine().Routines().Start(std::move(routine), GetHandle(), owner->GetHandle());
}

void Component::StopRoutine(RoutineId id) { GetEngine().Routines().Stop(id); }

void Component::StopAllRoutines() { GetEngine().Routines().StopOwnedBy(GetHandle()); }

void Component::CallLater(float delay, std::function<void()> fn) { GetEngine().CallLater(*this, delay, std::move(fn)); }

void Component::CancelCalls() { GetEngine().CancelCalls(*this); }

}  // namespace legion
