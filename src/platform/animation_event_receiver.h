#pragma once

#include <string>

namespace legion {

// Implemented by a component that wants the events of the clips played on its object. The
// animation names the method and gives one float; the receiver picks what it answers to.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const std::string& method, float argument) = 0;
};

}  // namespace legion
