#pragma once

#include <vector>

#include "platform/animation/animation_event_call.h"
#include "platform/animation/bone_binding.h"
#include "platform/animation/bone_pose.h"
#include "platform/core/engine_module.h"
#include "platform/core/ref.h"

namespace legion {

class Animator;
class ClipPlayer;

// Evaluates every enabled animator and clip player on an active object once a frame, in game
// time, after the tweens. Events whose moments passed are delivered once every pose of the
// frame is in place, in the order they were found: each calls the method it names on every
// component of the player's object whose registered type has it, with the event's number when the
// method takes a float and with nothing when it takes nothing. A method may change anything,
// animators included.
class AnimationSystem : public EngineModule {
public:
    void Animate(float dt) override;

    // Animators and clip players enter as they come alive and leave as they go dormant.
    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Add(ClipPlayer& player);
    void Remove(ClipPlayer& player);

    size_t AnimatorCount() const { return animators.size(); }
    size_t ClipPlayerCount() const { return clipPlayers.size(); }
    BoneBindings& Bindings() { return bindings; }

private:
    void Deliver(const AnimationEventCall& call);

    std::vector<Ref<Animator>> animators;
    std::vector<Ref<ClipPlayer>> clipPlayers;
    std::vector<AnimationEventCall> fired;
    PoseScratch poseScratch;  // every animator's pose in turn
    BoneBindings bindings;
};

}  // namespace legion
