/*
 * Sets the opacity of the label on its own object from the image's in the late frame, after the
 * ordinary frame updates.
 */
#include "ui/alpha_follower.h"

#include "platform/image.h"
#include "platform/registration.h"
#include "platform/scene_object.h"
#include "platform/text_label.h"

namespace legion {

LEGION_REGISTER_COMPONENT(AlphaFollower) {
    type.Field("image", &AlphaFollower::image);
    type.Field("alpha", &AlphaFollower::alpha);
}

void AlphaFollower::OnLateFrame() {
    TextLabel* label = GetSceneObject().GetComponent<TextLabel>();
    if (!label) return;
    const Image* source = image.Get();
    const bool shown = source && source->Enabled() && source->GetSceneObject().ActiveInHierarchy();
    // A caption opacity of 0.8 over an image at 0.5 gives 0.4.
    label->color.a = shown ? alpha * source->Alpha() : 0.0f;
}

}  // namespace legion
