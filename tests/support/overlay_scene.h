#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "platform/ui/canvas.h"
#include "platform/engine/engine.h"
#include "platform/ui/overlay.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_rect.h"

namespace legion::test {

// An engine with one canvas in the default 540 × 960 window, where one canvas unit is half a
// pixel, and a way to place elements by the centre and size of their rectangles.
struct OverlayScene {
    Engine engine;
    Overlay& overlay = engine.GetOverlay();
    Scene& scene = engine.CreateScene("Overlay");
    SceneObject& canvasObject = scene.CreateObject("Canvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();

    // Anchored at the parent's lower-left corner, pivot in the middle.
    SceneObject& Element(SceneObject& parent, const std::string& name, const glm::vec2& centre, const glm::vec2& size) {
        SceneObject& o = parent.CreateChild(name);
        UiRect& rect = o.AddComponent<UiRect>();
        rect.anchorMin = rect.anchorMax = glm::vec2(0.0f);
        rect.anchoredPosition = centre;
        rect.size = size;
        return o;
    }
};

}  // namespace legion::test
