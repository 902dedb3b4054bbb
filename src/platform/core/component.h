#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace legion {

class Collider;
class Engine;
class SceneObject;
class Transform;
struct Contact;

// Behaviour attached to a scene object. The engine calls the hooks below; an inactive object
// runs none of them, and a disabled component none but its destruction.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& GetSceneObject() const { return *owner; }
    Transform& GetTransform() const;
    Engine& GetEngine() const;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;
    // Its destruction has run; its object may list it a little longer, until the object goes too.
    bool IsDestroyed() const { return destroyed; }

    // Starts a routine now; it runs until its first wait before this returns.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Calls fn after delay seconds of game time, unless this component is gone by then.
    void CallLater(float delay, std::function<void()> fn);
    template <class T>
    void CallLater(float delay, void (T::*method)()) {
        T* self = static_cast<T*>(this);
        CallLater(delay, [self, method] { (self->*method)(); });
    }
    void CancelCalls();

protected:
    virtual void OnCreated() {}
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    virtual void OnFirstFrame() {}
    // The per-frame and pair hooks as left here mark themselves when first called, and the
    // engine's walks and the physics' deliveries skip them from then on. An override therefore
    // never calls these.
    virtual void OnFrame() { emptyHooks |= kFrameHook; }
    virtual void OnPhysicsStep() { emptyHooks |= kPhysicsStepHook; }
    virtual void OnLateFrame() { emptyHooks |= kLateFrameHook; }
    virtual void OnTriggerEntered(Collider& /*other*/) { emptyHooks |= kTriggerEnteredHook; }
    virtual void OnTriggerExited(Collider& /*other*/) { emptyHooks |= kTriggerExitedHook; }
    virtual void OnContactEntered(const Contact& /*contact*/) { emptyHooks |= kContactEnteredHook; }
    virtual void OnContactExited(const Contact& /*contact*/) { emptyHooks |= kContactExitedHook; }
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    virtual void OnDestroyed() {}
    // A component joined or left this one's object (built, not yet created ones too).
    virtual void OnObjectComponentsChanged() {}

private:
    friend class Engine;
    friend class SceneObject;
    friend class ComponentHooks;

    SceneObject* owner = nullptr;
    bool enabled = true;
    bool created = false;       // OnCreated has run
    bool started = false;       // OnFirstFrame has run
    bool live = false;          // OnEnabled has run without a matching OnDisabled
    bool destroyed = false;     // OnDestroyed has run
    int32_t activeIndex = -1;   // slot in the engine's per-frame list, or -1
    int32_t pendingIndex = -1;  // slot in the engine's first-frame list, or -1

    static constexpr uint8_t kFrameHook = 1;
    static constexpr uint8_t kPhysicsStepHook = 2;
    static constexpr uint8_t kLateFrameHook = 4;
    static constexpr uint8_t kTriggerEnteredHook = 8;
    static constexpr uint8_t kTriggerExitedHook = 16;
    static constexpr uint8_t kContactEnteredHook = 32;
    static constexpr uint8_t kContactExitedHook = 64;
    uint8_t emptyHooks = 0;  // hooks found to be Component's own, which do nothing
};

// The way for engine services (physics, visibility) to raise a component's event hooks.
class ComponentHooks {
public:
    static void TriggerEntered(Component& c, Collider& other) { c.OnTriggerEntered(other); }
    static void TriggerExited(Component& c, Collider& other) { c.OnTriggerExited(other); }
    static void ContactEntered(Component& c, const Contact& contact) { c.OnContactEntered(contact); }
    static void ContactExited(Component& c, const Contact& contact) { c.OnContactExited(contact); }
    // Whether the hook of this pair event is known to be Component's own: an object with hundreds
    // of colliders then costs a bit test a component for each of its pairs' events.
    static bool PairHookEmpty(const Component& c, bool trigger, bool entered) {
        const uint8_t hook = trigger ? (entered ? Component::kTriggerEnteredHook : Component::kTriggerExitedHook)
                                     : (entered ? Component::kContactEnteredHook : Component::kContactExitedHook);
        return (c.emptyHooks & hook) != 0;
    }
    // Whether both hooks of the kind (entered and exited) are known to be Component's own.
    static bool PairHooksEmpty(const Component& c, bool trigger) {
        const uint8_t hooks = trigger ? Component::kTriggerEnteredHook | Component::kTriggerExitedHook
                                      : Component::kContactEnteredHook | Component::kContactExitedHook;
        return (c.emptyHooks & hooks) == hooks;
    }
    static void BecameVisible(Component& c) { c.OnBecameVisible(); }
    static void BecameInvisible(Component& c) { c.OnBecameInvisible(); }
};

}  // namespace legion
