#pragma once

#include <glm/vec2.hpp>

#include "platform/core/component.h"
#include "platform/ui/screen_rect.h"
#include "platform/ui/ui_placement.h"

namespace legion {

// The rectangle of an overlay element, laid out inside its parent's rectangle (the nearest
// ancestor with a UiRect or a Canvas; objects with neither are passed over). Anchors are
// fractions of the parent's rectangle; where they differ, the element stretches with it.
// The transform's local rotation and scale apply around the pivot; its local position's x and y
// shift the element from where the layout puts it, so clip players can animate overlay elements.
class UiRect : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};  // fractions of the element's own rectangle
    // The pivot's offset from the anchors' reference point (the anchors blended by the pivot).
    glm::vec2 anchoredPosition{0.0f};
    // Added to the span of the anchors; with both anchors at one point it is simply the size.
    glm::vec2 size{100.0f};

    UiPlacement Place() const;
    // For walks down the tree that already know the parent's placement.
    UiPlacement PlaceIn(const UiPlacement& parent) const;
    ScreenRect GetScreenRect() const { return Place().Bounds(); }
    glm::vec2 PivotScreenPosition() const { return Place().ToScreen(glm::vec2(0.0f)); }
    bool ContainsScreenPoint(const glm::vec2& screenPoint) const { return Place().Contains(screenPoint); }
    // Moves the element (through anchoredPosition) so that its pivot lands on the point.
    void SetPivotScreenPosition(const glm::vec2& screenPoint);

    // The placement of the rectangle that an element on this object is laid out in.
    static UiPlacement PlaceParentOf(const SceneObject& object);
};

}  // namespace legion
