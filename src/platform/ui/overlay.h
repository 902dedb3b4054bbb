#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/engine_module.h"
#include "platform/core/ref.h"
#include "platform/core/screen.h"

namespace legion {

class Canvas;
class Graphic;
class Input;
class PositionConstraint;
class SceneObject;
struct UiPlacement;

// The screen overlay: the window size its canvases scale to, the pointer's hit test, the
// dispatch of presses to buttons and press bindings, and the position constraints that pin
// elements over world objects. Drawing reads this model and changes nothing in it.
//
// Within a canvas, later siblings lie over earlier ones and children over their parent. An
// element does not catch the pointer when its object is inactive, its graphic is disabled or does
// not catch, or a canvas group above it is at alpha 0 or does not catch.
class Overlay final : public EngineModule {
public:
    // The main camera's view of the world: a world point to window pixels from the bottom-left
    // (x, y) and its distance in front of the camera (z).
    using WorldToScreenFn = std::function<glm::vec3(const glm::vec3&)>;

    Overlay(const Input& input, const Screen& screen);

    // The screen's size, as the driver set it (Engine::GetScreen()).
    glm::ivec2 ScreenSize() const { return screen.Size(); }

    void SetWorldToScreen(WorldToScreenFn fn) { worldToScreen = std::move(fn); }
    // None until a camera has provided the conversion.
    std::optional<glm::vec3> WorldToScreen(const glm::vec3& worldPoint) const;
    // A world point as a position on the canvas with its origin at the canvas's centre.
    std::optional<glm::vec2> WorldToCanvas(const Canvas& canvas, const glm::vec3& worldPoint) const;

    // Whether the press under way landed on an active button: such a press is the button's
    // alone, and whoever reads the raw pointer leaves it alone.
    bool PressTakenByButton() const;

    // The topmost graphic that catches the pointer at the point, or null. For use at once only.
    Graphic* HitTest(const glm::vec2& screenPoint) const;
    // The live canvases, bottom first.
    const std::vector<Ref<Canvas>>& Canvases() const;

    void DispatchPointer() override;
    void LateFrame() override;

    // Called by the components themselves as they are switched on and off.
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    void AddConstraint(PositionConstraint& constraint);
    void RemoveConstraint(PositionConstraint& constraint);

private:
    void SortCanvases() const;
    Graphic* HitInTree(const SceneObject& object, const UiPlacement& parent, const glm::vec2& screenPoint) const;
    SceneObject* ReceiverAt(const glm::vec2& screenPoint) const;
    void Press(const glm::vec2& screenPoint);
    void Release(const glm::vec2& screenPoint);

    const Input& input;
    const Screen& screen;
    WorldToScreenFn worldToScreen;
    // Sorted when read, since a canvas's sort order may change at any time.
    mutable std::vector<Ref<Canvas>> canvases;
    std::vector<Ref<PositionConstraint>> constraints;
    Ref<SceneObject> pressTarget;  // the element that took the press still under way
    bool reportedNoConversion = false;
};

}  // namespace legion
