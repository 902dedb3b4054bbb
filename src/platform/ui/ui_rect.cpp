/*
 * Works out where an element sits by multiplying matrices down from the nearest canvas, or from
 * the screen if there is none. Place climbs the parents afresh at each call and caches nothing,
 * while PlaceIn does one level for callers that hold the parent's placement.
 * SetPivotScreenPosition solves the same pivot sum backwards, so the two must change together.
 */
#include "platform/ui/ui_rect.h"

#include <optional>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/ui/canvas.h"
#include "platform/engine/engine.h"
#include "platform/ui/overlay.h"
#include "platform/reflect/registration.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace legion {

LEGION_REGISTER_COMPONENT(UiRect) {
    type.Field("anchorMin", &UiRect::anchorMin);
    type.Field("anchorMax", &UiRect::anchorMax);
    type.Field("pivot", &UiRect::pivot);
    type.Field("anchoredPosition", &UiRect::anchoredPosition);
    type.Field("size", &UiRect::size);
}

namespace {

// In the parent's own space: with min -200, size 400, anchors 0 and 1 and pivot 0.5, this is -200
// + 400 × 0.5 = 0.
glm::vec2 ReferencePoint(const UiPlacement& parent, const UiRect& rect) {
    const glm::vec2 span = rect.anchorMax - rect.anchorMin;
    return parent.min + parent.size * (rect.anchorMin + span * rect.pivot);
}

// The screen itself, for elements under no canvas: one unit a pixel.
UiPlacement ScreenPlacement(const SceneObject& object) {
    UiPlacement p;
    p.size = glm::vec2(object.GetScene().GetEngine().GetOverlay().ScreenSize());
    return p;
}

}  // namespace

UiPlacement UiRect::PlaceParentOf(const SceneObject& object) {
    for (const SceneObject* o = object.Parent(); o; o = o->Parent()) {
        if (const Canvas* canvas = o->GetComponent<Canvas>()) return canvas->Place();
        if (const UiRect* rect = o->GetComponent<UiRect>()) return rect->Place();
    }
    return ScreenPlacement(object);
}

UiPlacement UiRect::Place() const {
    // A canvas's own rectangle is the whole window, whatever a UiRect beside it says.
    if (const Canvas* canvas = GetSceneObject().GetComponent<Canvas>()) return canvas->Place();
    return PlaceIn(PlaceParentOf(GetSceneObject()));
}

UiPlacement UiRect::PlaceIn(const UiPlacement& parent) const {
    const Transform& t = GetTransform();
    UiPlacement p;
    // Anchors 0 and 1 with size -40 in a parent 400 wide give 360; with pivot 0.5, min is then
    // -180.
    p.size = parent.size * (anchorMax - anchorMin) + size;
    p.min = -pivot * p.size;
    const glm::vec2 pivotInParent = ReferencePoint(parent, *this) + anchoredPosition + glm::vec2(t.LocalPosition());
    // Applied right to left: scale, rotate, then move to the pivot. The origin is the pivot, so
    // the element turns and grows around it.
    p.toScreen = parent.toScreen * glm::translate(glm::mat4(1.0f), glm::vec3(pivotInParent, 0.0f)) *
                 glm::mat4_cast(t.LocalRotation()) * glm::scale(glm::mat4(1.0f), t.LocalScale());
    return p;
}

void UiRect::SetPivotScreenPosition(const glm::vec2& screenPoint) {
    const UiPlacement parent = PlaceParentOf(GetSceneObject());
    const std::optional<glm::vec2> inParent = parent.FromScreen(screenPoint);
    // An edge-on parent has no inverse, so the element keeps its position.
    if (!inParent) return;
    anchoredPosition = *inParent - ReferencePoint(parent, *this) - glm::vec2(GetTransform().LocalPosition());
}

}  // namespace legion
