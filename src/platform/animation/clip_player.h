#pragma once

#include <memory>
#include <vector>

#include "platform/animation/motion_clip.h"
#include "platform/animation/animation_event_call.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace legion {

// Plays one clip on its own object and the children the clip names: small overlay animations
// that need no state machine. The clip's wrap decides between looping and holding its end.
// Stopping leaves the objects where the clip last put them.
class ClipPlayer : public Component {
public:
    std::shared_ptr<const MotionClip> clip;
    bool playOnEnable = true;  // starts from the beginning whenever the component comes alive
    float speed = 1.0f;

    void Play();  // from the beginning
    void Stop();
    bool IsPlaying() const { return playing; }
    double Time() const { return time; }  // seconds since Play, unwrapped

    // Advances by dt seconds, places the animated objects and appends the events passed.
    void Evaluate(float dt, std::vector<AnimationEventCall>& fired);

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    struct Target {
        Ref<Transform> transform;
        size_t track = 0;
    };

    void Bind();
    void Pose() const;

    bool playing = false;
    double time = 0.0;
    std::shared_ptr<const MotionClip> bound;
    std::vector<Target> targets;
};

}  // namespace legion
