/*
 * Turns a distance into a fog share by a linear ramp or an exponential curve.
 */
#include "platform/render/render_settings.h"

#include <algorithm>
#include <cmath>

namespace legion {

float RenderSettings::FogAmount(float distance) const {
    if (!fog) return 0.0f;
    switch (fogMode) {
        case FogMode::Linear: {
            if (fogEnd <= fogStart) return distance >= fogEnd ? 1.0f : 0.0f;  // no ramp: a hard edge
            // From 0 to 300, a distance of 75 gives 0.25.
            return std::clamp((distance - fogStart) / (fogEnd - fogStart), 0.0f, 1.0f);
        }
        case FogMode::Exponential: return 1.0f - std::exp(-fogDensity * std::max(distance, 0.0f));
        case FogMode::ExponentialSquared: {
            // At density 0.01 and distance 50, d is 0.5: about 0.22 here, against 0.39 in
            // Exponential mode.
            const float d = fogDensity * std::max(distance, 0.0f);
            return 1.0f - std::exp(-d * d);
        }
    }
    return 0.0f;
}

}  // namespace legion
