#include "units/projectile_trail.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/engine/engine.h"
#include "platform/reflect/registration.h"
#include "platform/render/line_drawing.h"
#include "units/projectile.h"

namespace legion {

LEGION_REGISTER_COMPONENT(ProjectileTrail) {
    type.Field("color", &ProjectileTrail::color);
    type.Field("width", &ProjectileTrail::width);
    type.Field("length", &ProjectileTrail::length);
}

void ProjectileTrail::OnFirstFrame() {
    if (Projectile* own = GetSceneObject().GetComponent<Projectile>()) projectile = Ref(*own);
    // A child of its own, so the projectile's renderer and colliders stay as they were.
    SceneObject& streak = GetSceneObject().CreateChild("Trail");
    LineDrawing& drawing = streak.AddComponent<LineDrawing>();
    drawing.worldSpace = true;
    drawing.width = width;
    drawing.color = color;
    // The streak's whole length now, so that its frames of flight never grow a list.
    const auto kept = static_cast<size_t>(std::max(2, length));
    drawing.points.reserve(kept + 1);
    drawing.pointColors.reserve(kept + 1);
    line = Ref(drawing);
}

void ProjectileTrail::OnLateFrame() {
    LineDrawing* drawing = line.Get();
    const Projectile* own = projectile.Get();
    if (!drawing) return;
    if (!own || !own->IsFlying()) {
        // Stuck in the ground or a shield: the streak goes with the flight.
        drawing->points.clear();
        drawing->pointColors.clear();
        return;
    }
    drawing->points.insert(drawing->points.begin(), GetTransform().Position());
    const auto kept = static_cast<size_t>(std::max(2, length));
    if (drawing->points.size() > kept) drawing->points.resize(kept);
    drawing->pointColors.resize(drawing->points.size());
    for (size_t i = 0; i < drawing->pointColors.size(); ++i) {
        const float fade = 1.0f - static_cast<float>(i) / static_cast<float>(kept - 1);
        drawing->pointColors[i] = glm::vec4(1.0f, 1.0f, 1.0f, fade);
    }
}

void ProjectileTrail::OnDestroyed() {}

}  // namespace legion
