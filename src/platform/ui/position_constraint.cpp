/*
 * Pins an overlay element over a point in the world. While enabled it is in the overlay's list,
 * and Apply averages the sources, converts the mean to window pixels and moves the UiRect's pivot
 * there. When a step gives no result, the element stays where it was.
 */
#include "platform/ui/position_constraint.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/ui/overlay.h"
#include "platform/reflect/registration.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_rect.h"

namespace legion {

LEGION_REGISTER_RECORD(PositionConstraint::Source) {
    type.Field("transform", &PositionConstraint::Source::transform);
    type.Field("weight", &PositionConstraint::Source::weight);
}

LEGION_REGISTER_COMPONENT(PositionConstraint) { type.Field("sources", &PositionConstraint::sources); }

void PositionConstraint::SetSource(size_t index, const Ref<Transform>& transform, float weight) {
    // Setting index 2 of an empty list also makes entries 0 and 1, which have no transform and are
    // skipped by WorldTarget.
    if (index >= sources.size()) sources.resize(index + 1);
    sources[index] = {transform, weight};
}

std::optional<glm::vec3> PositionConstraint::WorldTarget() const {
    glm::vec3 sum{0.0f};
    float total = 0.0f;
    for (const Source& s : sources) {
        const Transform* t = s.transform.Get();
        if (!t || s.weight <= 0.0f) continue;
        sum += t->Position() * s.weight;
        total += s.weight;
    }
    if (total <= 0.0f) return std::nullopt;
    // Sources at x = 0 with weight 1 and x = 4 with weight 3 give 12 / 4 = 3.
    return sum / total;
}

void PositionConstraint::Apply(const Overlay& overlay) {
    UiRect* rect = GetSceneObject().GetComponent<UiRect>();
    if (!rect) {
        if (!reportedMissingRect) {
            Log::Warning("position constraint on '" + GetSceneObject().Name() + "' has no UiRect to move");
            reportedMissingRect = true;
        }
        return;
    }
    const std::optional<glm::vec3> world = WorldTarget();
    if (!world) return;
    const std::optional<glm::vec3> screen = overlay.WorldToScreen(*world);
    if (!screen) return;
    rect->SetPivotScreenPosition(glm::vec2(*screen));
}

void PositionConstraint::OnEnabled() { GetEngine().GetOverlay().AddConstraint(*this); }

void PositionConstraint::OnDisabled() { GetEngine().GetOverlay().RemoveConstraint(*this); }

}  // namespace legion
