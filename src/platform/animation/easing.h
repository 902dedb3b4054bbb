#pragma once

namespace legion {

// Easing curves of the tween module. Cubic and back follow Penner's equations.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, OutBack };

// The project's default for tweens that name no easing.
constexpr Ease kDefaultEase = Ease::OutQuad;
constexpr float kDefaultOvershoot = 1.70158f;

// Eased progress for t in [0, 1]; t outside is clamped.
float EvaluateEase(Ease ease, float t, float overshoot = kDefaultOvershoot);

}  // namespace legion
