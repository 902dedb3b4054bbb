#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/ui/ui_placement.h"

namespace legion {

// The root of an overlay: its elements are laid out in a reference space of 1080 × 1920 units
// that is scaled to the window. The scale is the largest at which the whole reference rectangle
// fits the window, so a portrait layout is never cut off; the window's spare length on the
// other axis widens (or heightens) the canvas. Canvases with a higher sort order lie on top.
class Canvas : public Component {
public:
    glm::vec2 referenceSize{1080.0f, 1920.0f};
    int sortOrder = 0;

    float ScaleFactor() const;  // window pixels per canvas unit
    glm::vec2 Size() const;     // the window in canvas units
    UiPlacement Place() const;  // origin at the bottom-left corner

    glm::vec2 ScreenToCanvas(const glm::vec2& screenPoint) const;
    // A screen point (of a world point, say) as a canvas position with its origin at the centre.
    glm::vec2 ScreenToCentred(const glm::vec3& screenPoint) const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
};

}  // namespace legion
