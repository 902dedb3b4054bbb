#pragma once

#include <functional>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/reflect/registry_access.h"

namespace legion {

class Collider;
struct Contact;

// The shapes of the relay's callbacks: what touched (the other collider, or the contact record)
// and the relay's owner.
using TriggerDelegate = std::function<void(Collider& other, Component* mono)>;
using CollisionDelegate = std::function<void(const Contact& contact, Component* mono)>;

// Passes the trigger and contact events of the colliders on its own object to whoever
// subscribed, with the component it reports for. It lets a unit or a set piece hear a zone
// that lives on a child object. It judges nothing: each owner filters in its own callback.
class Collider_Assistant : public Component {
public:
    // The owner the relay reports for; when left unset, the first game component on this
    // object (possibly the relay itself).
    Ref<Component> mono;

    Event<legion::Collider&, Component*> OnTrigEnter;
    Event<legion::Collider&, Component*> OnTrigStay;  // never raised
    Event<legion::Collider&, Component*> OnTrigExit;
    Event<const Contact&, Component*> OnCollEnter;
    Event<const Contact&, Component*> OnCollStay;  // never raised
    Event<const Contact&, Component*> OnCollExit;

    // The relayed collider: the one set, or else the first on this object, kept from then on.
    legion::Collider* Collider();

protected:
    void OnCreated() override;
    void OnTriggerEntered(legion::Collider& other) override;
    void OnTriggerExited(legion::Collider& other) override;
    void OnContactEntered(const Contact& contact) override;
    void OnContactExited(const Contact& contact) override;

private:
    LEGION_REGISTRY_ACCESS(Collider_Assistant);

    Ref<legion::Collider> _collider;
};

}  // namespace legion
