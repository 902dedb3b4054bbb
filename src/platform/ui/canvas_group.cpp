/*
 * Registers the group's fields and works out an object's alpha by multiplying on the way up to its
 * root.
 */
#include "platform/ui/canvas_group.h"

#include "platform/reflect/registration.h"
#include "platform/core/scene_object.h"

namespace legion {

LEGION_REGISTER_COMPONENT(CanvasGroup) {
    type.Field("alpha", &CanvasGroup::alpha);
    type.Field("catchesPointer", &CanvasGroup::catchesPointer);
}

float CanvasGroup::CombinedAlpha(const SceneObject& object) {
    float alpha = 1.0f;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            const auto* group = dynamic_cast<const CanvasGroup*>(c.get());
            // Alphas of 0.5 on two levels give 0.25; a disabled group counts as 1.
            if (group && group->Enabled()) alpha *= group->alpha;
        }
    }
    return alpha;
}

}  // namespace legion
