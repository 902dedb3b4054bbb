#pragma once

#include <cstddef>
#include <memory>

#include "platform/animation/motion_clip.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace legion {

// An event whose moment has passed, waiting to call its method on its player's object.
// Holding the clip keeps the method name alive even if a called method swaps the player's asset.
struct AnimationEventCall {
    Ref<Component> player;
    std::shared_ptr<const MotionClip> clip;
    size_t event = 0;
};

}  // namespace legion
