#include "platform/services/vibration.h"

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace legion {

void Vibration::SetEnabled(bool on) {
    enabled = on;
    if (!on) pending = 0;
}

void Vibration::Pulse(int milliseconds) {
    if (enabled && milliseconds > 0) pending = std::max(pending, milliseconds);
}

int Vibration::TakePendingPulse() {
    const int pulse = pending;
    pending = 0;
    return pulse;
}

void VibrateDevice(int milliseconds) {
#ifdef __EMSCRIPTEN__
    // Browsers without the call (most desktops, some phones) are left alone.
    // The body is JavaScript, which the C++ formatter would break.
    // clang-format off
    EM_ASM({
        if (typeof navigator !== "undefined" && navigator.vibrate) navigator.vibrate($0);
    }, milliseconds);
    // clang-format on
#else
    (void)milliseconds;
#endif
}

}  // namespace legion
