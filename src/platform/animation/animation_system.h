#pragma once

#include <vector>

#include "platform/animation/animation_event_call.h"
#include "platform/animation/bone_binding.h"
#include "platform/animation/bone_pose.h"
#include "platform/core/engine_module.h"
#include "platform/core/ref.h"
#include "platform/core/worker_pool.h"

namespace legion {

class Animator;
class ClipPlayer;
class Transform;

// Evaluates every enabled animator and clip player on an active object once a frame, in game
// time, after the tweens. Events whose moments passed are delivered once every pose of the
// frame is in place, in the order they were found: each calls the method it names on every
// component of the player's object whose registered type has it, with the event's number when the
// method takes a float and with nothing when it takes nothing. A method may change anything,
// animators included.
//
// With workers, animators are evaluated in slices on the pool: an animator writes only the bones
// below its object, so animators whose objects are not nested write apart. Those whose object is
// below another's or shares it, and those that must bind (which logs and shares bindings), are
// evaluated on the calling thread after the slices, in list order; events keep the order of one
// thread. Clip players stay on the calling thread.
class AnimationSystem : public EngineModule {
public:
    explicit AnimationSystem(WorkerPool& pool) : pool(pool) {}

    void Animate(float dt) override;
    // An object changed parents: which animators nest may have changed.
    void NoteHierarchyChanged() { planStale = true; }

    // Animators and clip players enter as they come alive and leave as they go dormant.
    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Add(ClipPlayer& player);
    void Remove(ClipPlayer& player);

    size_t AnimatorCount() const { return animators.size(); }
    size_t ClipPlayerCount() const { return clipPlayers.size(); }
    BoneBindings& Bindings() { return bindings; }

    // Fewer animators than this a slice are evaluated without the pool: a level's few dozen cost
    // less than handing them out.
    static constexpr size_t kAnimatorsPerSlice = 64;
    static constexpr size_t kLeastSlices = 4;

private:
    // What one slice leaves for the calling thread: its events, and the animators it passed by
    // with how many of its events came before each.
    struct alignas(64) Slice {  // apart from its neighbours' lines, which other threads write
        std::vector<AnimationEventCall> fired;
        struct Passed {
            size_t animator = 0;
            size_t firedBefore = 0;
        };
        std::vector<Passed> passed;
        PoseScratch scratch;
    };

    template <class Visit>
    void Sweep(size_t begin, size_t end, Visit&& visit);
    void EvaluateInSlices(float dt, size_t sliceCount);
    void PlanNesting();
    void Deliver(const AnimationEventCall& call);

    WorkerPool& pool;
    std::vector<Ref<Animator>> animators;
    std::vector<uint8_t> nested;                              // per animator: its object is, is below or is above another's
    std::vector<std::pair<const Transform*, size_t>> owners;  // room for the nesting plan
    bool planStale = true;
    std::vector<Slice> slices;
    std::vector<Ref<ClipPlayer>> clipPlayers;
    std::vector<AnimationEventCall> fired;
    PoseScratch poseScratch;  // every animator's pose in turn
    BoneBindings bindings;
};

}  // namespace legion
