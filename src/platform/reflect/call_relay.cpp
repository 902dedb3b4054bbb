/*
 * Registers the relay and passes Fire on to its wired calls.
 */
#include "platform/reflect/call_relay.h"

#include "platform/reflect/registration.h"

namespace legion {

LEGION_REGISTER_COMPONENT(CallRelay) {
    type.Field("calls", &CallRelay::calls);
    type.Field("once", &CallRelay::once);
    type.Method("Fire", &CallRelay::Fire);
}

void CallRelay::Fire() {
    if (once && fired) return;
    // Set before Invoke, so a once relay that its own list fires again stops here.
    fired = true;
    calls.Invoke();
}

}  // namespace legion
