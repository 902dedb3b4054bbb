/*
 * Keeps the list of canvases, finds what lies under the pointer and carries a press from its start
 * to its end. A hit test walks the canvases from the top down to a graphic; the dispatch climbs
 * from there to the nearest button or press binding and remembers its object in pressTarget until
 * the release. Callbacks may destroy objects on the way, so the target is held as a Ref and looked
 * up again after the bindings have run. Position constraints are applied apart from this, in
 * LateFrame, once a world-to-screen conversion is set.
 */
#include "platform/ui/overlay.h"

#include <algorithm>
#include <utility>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/input/input.h"
#include "platform/core/log.h"
#include "platform/ui/position_constraint.h"
#include "platform/ui/press_binding.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_rect.h"

namespace legion {

namespace {

// A group that hides or lets through everything under it.
bool GroupBlocksPointer(const SceneObject& object) {
    // Looks at this one object; HitInTree asks again at each level on its way down.
    for (const auto& c : object.Components()) {
        const auto* group = dynamic_cast<const CanvasGroup*>(c.get());
        if (group && group->Enabled() && (group->alpha <= 0.0f || !group->catchesPointer)) return true;
    }
    return false;
}

bool IsOwnCanvas(const SceneObject& object) {
    const Canvas* canvas = object.GetComponent<Canvas>();
    return canvas && canvas->Enabled();
}

// Graphics on one object share its rectangle, so the first enabled, catching one answers.
Graphic* CatchingGraphic(const SceneObject& object, const UiPlacement& placement, const glm::vec2& screenPoint) {
    for (const auto& c : object.Components()) {
        auto* graphic = dynamic_cast<Graphic*>(c.get());
        if (!graphic || !graphic->Enabled() || !graphic->catchesPointer) continue;
        return placement.Contains(screenPoint) ? graphic : nullptr;
    }
    return nullptr;
}

// Asked at the press and again at the release, so a button switched off in between does not click.
Button* ActiveButton(const SceneObject& object) {
    Button* button = object.GetComponent<Button>();
    return button && button->IsActiveAndEnabled() && button->interactable ? button : nullptr;
}

bool HasActivePressBinding(const SceneObject& object) {
    for (const auto& c : object.Components()) {
        const auto* binding = dynamic_cast<const PressBinding*>(c.get());
        if (binding && binding->IsActiveAndEnabled()) return true;
    }
    return false;
}

// Raises one moment of the press on every press binding of the target; callbacks may change the object.
void RaisePressBindings(const Ref<SceneObject>& target, void (PressBinding::*raise)()) {
    // The object and its component count are looked up afresh at each turn, since a callback may
    // destroy the object, switch it off or change the list, which would break a held iterator.
    for (size_t i = 0;; ++i) {
        const SceneObject* object = target.Get();
        if (!object || !object->ActiveInHierarchy() || i >= object->Components().size()) return;
        auto* binding = dynamic_cast<PressBinding*>(object->Components()[i].get());
        if (binding && binding->IsActiveAndEnabled()) (binding->*raise)();
    }
}

}  // namespace

// Both are kept as references, so they must outlive the overlay.
Overlay::Overlay(const Input& inputService, const Screen& screenSize) : input(inputService), screen(screenSize) {}

std::optional<glm::vec3> Overlay::WorldToScreen(const glm::vec3& worldPoint) const {
    // Calling an empty std::function throws, so a missing conversion becomes no value instead.
    if (!worldToScreen) return std::nullopt;
    return worldToScreen(worldPoint);
}

std::optional<glm::vec2> Overlay::WorldToCanvas(const Canvas& canvas, const glm::vec3& worldPoint) const {
    const std::optional<glm::vec3> screen = WorldToScreen(worldPoint);
    if (!screen) return std::nullopt;
    return canvas.ScreenToCentred(*screen);
}

// ---------------------------------------------------------------------------------- canvases

void Overlay::AddCanvas(Canvas& canvas) {
    // A canvas already listed keeps its place. A new one goes to the end, which puts it above
    // others of the same sort order.
    if (std::find(canvases.begin(), canvases.end(), Ref<Canvas>(&canvas)) == canvases.end()) canvases.emplace_back(&canvas);
}

void Overlay::RemoveCanvas(Canvas& canvas) {
    const Ref<Canvas> ref(&canvas);
    canvases.erase(std::remove(canvases.begin(), canvases.end(), ref), canvases.end());
}

const std::vector<Ref<Canvas>>& Overlay::Canvases() const {
    SortCanvases();
    return canvases;
}

void Overlay::SortCanvases() const {
    // Dead references go first, because the sort and HitTest dereference the entries without a
    // check.
    canvases.erase(std::remove_if(canvases.begin(), canvases.end(), [](const Ref<Canvas>& c) { return !c; }), canvases.end());
    // Insertion sort: stable, so equal orders keep the order they were switched on in, and it
    // allocates nothing.
    for (size_t i = 1; i < canvases.size(); ++i) {
        // Orders 0, 5, 3 become 0, 3, 5 with one swap. The strict comparison is what leaves equal
        // orders alone.
        for (size_t j = i; j > 0 && canvases[j - 1]->sortOrder > canvases[j]->sortOrder; --j) {
            std::swap(canvases[j - 1], canvases[j]);
        }
    }
}

// ---------------------------------------------------------------------------------- hit test

Graphic* Overlay::HitTest(const glm::vec2& screenPoint) const {
    SortCanvases();
    // Runs from the end of the sorted list, so the highest sort order answers first.
    for (size_t i = canvases.size(); i-- > 0;) {
        const Canvas* canvas = canvases[i].Get();
        if (!canvas->IsActiveAndEnabled()) continue;
        if (Graphic* hit = HitInTree(canvas->GetSceneObject(), canvas->Place(), screenPoint)) return hit;
    }
    return nullptr;
}

// Placements are handed down the walk, so each element is placed once per hit test.
Graphic* Overlay::HitInTree(const SceneObject& object, const UiPlacement& parent, const glm::vec2& screenPoint) const {
    // ActiveSelf is enough here: the walk does not go below an inactive object, and HitTest starts
    // from active canvases.
    if (!object.ActiveSelf() || GroupBlocksPointer(object)) return nullptr;
    const Canvas* canvas = object.GetComponent<Canvas>();
    const UiRect* rect = object.GetComponent<UiRect>();
    // A canvas starts again from the window; an object with neither canvas nor rectangle passes
    // its parent's placement on unchanged.
    const UiPlacement own = canvas ? canvas->Place() : rect ? rect->PlaceIn(parent) : parent;
    const auto& children = object.GetTransform().Children();
    // Last child first, and the object itself after its children, so the first hit is the topmost.
    for (size_t i = children.size(); i-- > 0;) {
        const SceneObject& child = children[i]->GetSceneObject();
        if (IsOwnCanvas(child)) continue;  // hit tested as a canvas of its own
        if (Graphic* hit = HitInTree(child, own, screenPoint)) return hit;
    }
    // Without a UiRect a graphic cannot be hit itself, though its children can.
    return rect ? CatchingGraphic(object, own, screenPoint) : nullptr;
}

// ---------------------------------------------------------------------------------- dispatch

SceneObject* Overlay::ReceiverAt(const glm::vec2& screenPoint) const {
    const Graphic* hit = HitTest(screenPoint);
    if (!hit) return nullptr;
    // The climb lets a picture or caption inside a button press that button.
    for (SceneObject* o = &hit->GetSceneObject(); o; o = o->Parent()) {
        if (ActiveButton(*o) || HasActivePressBinding(*o)) return o;
        // The canvas's own object may still receive the press, but nothing above it does.
        if (o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

void Overlay::DispatchPointer() {
    const PointerState& pointer = input.Pointer();
    const glm::vec2 at(pointer.position);
    // Both in one frame and still held: the earlier press ended before a new one began.
    if (pointer.pressed && pointer.released && pointer.held) {
        // Release must come first: Press overwrites pressTarget, and the old target would miss its
        // PointerUp.
        Release(at);
        Press(at);
        return;
    }
    // A tap that begins and ends within one frame passes through both lines, down before up.
    if (pointer.pressed) Press(at);
    if (pointer.released) Release(at);
}

void Overlay::Press(const glm::vec2& screenPoint) {
    // Set before the bindings run, so PressTakenByButton already answers for this press inside
    // their callbacks. A press on nothing clears the target.
    pressTarget = ReceiverAt(screenPoint);
    RaisePressBindings(pressTarget, &PressBinding::PointerDown);
}

bool Overlay::PressTakenByButton() const {
    const SceneObject* target = pressTarget.Get();
    return target && target->ActiveInHierarchy() && ActiveButton(*target);
}

void Overlay::Release(const glm::vec2& screenPoint) {
    // The copy keeps the target for this call, while the reset means the press is already over for
    // callbacks that ask.
    const Ref<SceneObject> target = pressTarget;
    pressTarget.Reset();
    RaisePressBindings(target, &PressBinding::PointerUp);
    if (!target || !target->ActiveInHierarchy()) return;
    Button* button = ActiveButton(*target);
    // Receivers are compared, not graphics, so the pointer may slide from a button's caption to
    // its picture and still click.
    if (button && ReceiverAt(screenPoint) == target.Get()) button->Click();
}

// ---------------------------------------------------------------------------------- constraints

void Overlay::AddConstraint(PositionConstraint& constraint) {
    const Ref<PositionConstraint> ref(&constraint);
    if (std::find(constraints.begin(), constraints.end(), ref) == constraints.end()) constraints.push_back(ref);
}

void Overlay::RemoveConstraint(PositionConstraint& constraint) {
    const Ref<PositionConstraint> ref(&constraint);
    constraints.erase(std::remove(constraints.begin(), constraints.end(), ref), constraints.end());
}

void Overlay::LateFrame() {
    if (constraints.empty()) return;
    if (!worldToScreen) {
        // Warns once, not every frame, and only when a constraint is waiting.
        if (!reportedNoConversion) {
            Log::Warning("overlay: position constraints wait for a camera's world-to-screen conversion");
            reportedNoConversion = true;
        }
        return;
    }
    for (const Ref<PositionConstraint>& ref : constraints) {
        if (PositionConstraint* c = ref.Get(); c && c->IsActiveAndEnabled()) c->Apply(*this);
    }
}

}  // namespace legion
