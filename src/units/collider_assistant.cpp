/*
 * Relays the physics callbacks of one object to subscribers, adding the component they are
 * reported for. OnCreated settles the collider and that owner once; the four handlers then pass
 * events on and skip an event list that is empty.
 */
#include "units/collider_assistant.h"

#include <memory>

#include "platform/animation/animator.h"
#include "platform/render/particle_effect.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_collider.h"
#include "platform/physics/physics_cone_twist_joint.h"
#include "platform/reflect/registration.h"
#include "platform/render/renderer.h"
#include "platform/core/scene_object.h"

namespace legion {

LEGION_REGISTER_COMPONENT(Collider_Assistant) {
    type.Field("mono", &Collider_Assistant::mono);
    type.Field("_collider", &Collider_Assistant::_collider);
}

namespace {

// The engine's own parts of an object, which are never the owner a relay reports for.
bool IsEnginePart(const Component& c) {
    // dynamic_cast also matches derived types, so a subclass of one of these counts as an engine
    // part too.
    return dynamic_cast<const Collider*>(&c) || dynamic_cast<const PhysicsBody*>(&c) ||
           dynamic_cast<const ConeTwistJoint*>(&c) || dynamic_cast<const Renderer*>(&c) || dynamic_cast<const Animator*>(&c) ||
           dynamic_cast<const ParticleEffect*>(&c);
}

}  // namespace

void Collider_Assistant::OnCreated() {
    Collider();
    // An owner that is already set wins over the search.
    if (mono) return;
    for (const std::unique_ptr<Component>& c : GetSceneObject().Components()) {
        // A component on its way out is passed over, since the relay would soon hold an empty
        // owner.
        if (c->IsDestroyRequested() || IsEnginePart(*c)) continue;
        mono = c.get();
        return;
    }
}

// Inside this class the method's name hides the type's, hence the legion:: qualifier.
legion::Collider* Collider_Assistant::Collider() {
    if (!_collider) _collider = GetSceneObject().GetComponent<legion::Collider>();
    return _collider.Get();
}

void Collider_Assistant::OnTriggerEntered(legion::Collider& other) {
    // The owner is looked up at the moment of the event, so a subscriber gets null if it has gone.
    if (!OnTrigEnter.Empty()) OnTrigEnter.Invoke(other, mono.Get());
}

void Collider_Assistant::OnTriggerExited(legion::Collider& other) {
    if (!OnTrigExit.Empty()) OnTrigExit.Invoke(other, mono.Get());
}

void Collider_Assistant::OnContactEntered(const Contact& contact) {
    if (!OnCollEnter.Empty()) OnCollEnter.Invoke(contact, mono.Get());
}

void Collider_Assistant::OnContactExited(const Contact& contact) {
    if (!OnCollExit.Empty()) OnCollExit.Invoke(contact, mono.Get());
}

}  // namespace legion
