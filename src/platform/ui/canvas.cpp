/*
 * Turns the window's size into canvas units with one scale for both axes, and hands this on as the
 * placement that the elements below are laid out in. The window size is read from the overlay at
 * each call, so nothing here goes stale when it changes. Switching the canvas on or off enters it
 * in the overlay's list or takes it out.
 */
#include "platform/ui/canvas.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/engine.h"
#include "platform/ui/overlay.h"
#include "platform/reflect/registration.h"

namespace legion {

LEGION_REGISTER_COMPONENT(Canvas) {
    type.Field("referenceSize", &Canvas::referenceSize);
    type.Field("sortOrder", &Canvas::sortOrder);
}

namespace {
glm::vec2 WindowSize(const Canvas& canvas) { return glm::vec2(canvas.GetEngine().GetOverlay().ScreenSize()); }
}  // namespace

float Canvas::ScaleFactor() const {
    // A broken reference size would divide by zero; one unit a pixel keeps the overlay usable.
    if (referenceSize.x <= 0.0f || referenceSize.y <= 0.0f) return 1.0f;
    const glm::vec2 ratio = WindowSize(*this) / referenceSize;
    // A 1080 × 2400 window over 1080 × 1920 gives min(1, 1.25) = 1, and Size() is then 1080 ×
    // 2400.
    return std::min(ratio.x, ratio.y);
}

glm::vec2 Canvas::Size() const { return WindowSize(*this) / ScaleFactor(); }

UiPlacement Canvas::Place() const {
    const float s = ScaleFactor();
    UiPlacement p;
    p.toScreen = glm::scale(glm::mat4(1.0f), glm::vec3(s, s, 1.0f));
    p.size = WindowSize(*this) / s;
    return p;
}

glm::vec2 Canvas::ScreenToCanvas(const glm::vec2& screenPoint) const { return screenPoint / ScaleFactor(); }

glm::vec2 Canvas::ScreenToCentred(const glm::vec3& screenPoint) const {
    return ScreenToCanvas(glm::vec2(screenPoint)) - Size() * 0.5f;
}

void Canvas::OnEnabled() { GetEngine().GetOverlay().AddCanvas(*this); }

void Canvas::OnDisabled() { GetEngine().GetOverlay().RemoveCanvas(*this); }

}  // namespace legion
