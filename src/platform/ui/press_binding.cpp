#include "platform/ui/press_binding.h"

#include "platform/reflect/registration.h"

namespace legion {

LEGION_REGISTER_COMPONENT(PressBinding) {
    type.Field("onPointerDown", &PressBinding::onPointerDown);
    type.Field("onPointerUp", &PressBinding::onPointerUp);
}

namespace {

// A listener may destroy the binding outright, so the calls run only if it is still there.
void Raise(PressBinding& binding, const Event<>& event, const CallList& calls) {
    const Ref<PressBinding> self(&binding);
    event.Invoke();
    if (self) calls.Invoke();
}

}  // namespace

void PressBinding::PointerDown() { Raise(*this, OnPointerDown, onPointerDown); }

void PressBinding::PointerUp() { Raise(*this, OnPointerUp, onPointerUp); }

}  // namespace legion
