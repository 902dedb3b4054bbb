#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/animation/animation_controller.h"
#include "platform/animation/animation_event_call.h"
#include "platform/animation/animator_parameter.h"
#include "platform/animation/bone_binding.h"
#include "platform/animation/bone_pose.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace legion {

// Plays an animation controller on the bones below its object: keeps the parameter values,
// runs each layer's state machine, cross-fades between states and poses the bones. The
// animation system evaluates it every frame in game time while it is enabled on an active
// object; disabling it freezes the bones where they are.
class Animator : public Component {
public:
    // Play without a time: a state already playing goes on, another starts at its start phase.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    std::shared_ptr<const AnimationController> controller;
    float speed = 1.0f;  // multiplies game time for every layer

    // Parameters by name. A wrong name or kind is reported once per animator and ignored.
    void SetFloat(const std::string& name, float value);
    void SetInteger(const std::string& name, int value);
    void SetBool(const std::string& name, bool value);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    float GetFloat(const std::string& name);
    int GetInteger(const std::string& name);
    bool GetBool(const std::string& name);  // a bool, or whether a trigger is set
    // The same as SetInteger(parameter.Name(), value), warnings included, without the lookup by
    // name on every call.
    void SetInteger(AnimatorParameter& parameter, int value);

    // Cuts to a state at once, without a cross-fade. Layer -1 is the first layer that has it.
    void Play(const std::string& stateName, int layer = -1, float normalizedTime = kKeepTime);

    // Layers and what they play; every query of a layer that does not exist gives the neutral value.
    int LayerCount();
    int FindLayer(const std::string& layerName);
    float WeightOfLayer(int layer);
    void SetWeightOfLayer(int layer, float weight);
    const std::string& CurrentStateName(int layer = 0);
    float NormalizedTime(int layer = 0);  // play time over clip length, counting completed loops
    bool IsCrossFading(int layer = 0);
    const std::string& FadingFromStateName(int layer = 0);  // the state faded from, while fading
    float CrossFadeProgress(int layer = 0);                 // of the state faded to: 0 at the start, 1 when done

    // Looks the bones up again (after the hierarchy changed) and restarts from the defaults.
    void BindAgain();

    // Advances by dt seconds, poses the bones (building the pose in scratch) and appends the
    // events whose moments passed.
    void Evaluate(float dt, std::vector<AnimationEventCall>& fired, PoseScratch& scratch);
    // Whether Evaluate touches nothing but this animator and its bones: binding logs and shares
    // what it made with the animation system, so it must happen on the frame's own thread.
    bool EvaluatesAnywhere() const { return bound == controller && (!bound || bonesBound); }
    // Ask for what Evaluate reads, so that it arrives while earlier animators are evaluated:
    // the lists first, then (once those are in) the bones' handle entries, then their transforms.
    void PrefetchLists() const;
    void PrefetchBoneEntries() const;
    void PrefetchBones() const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    using Controller = AnimationController;

    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct Bone {
        Ref<Transform> transform;
        uint8_t channels = 0;  // what any clip of the controller keys; written every frame
    };
    struct LayerPlayback {
        int state = -1;
        double time = 0.0;   // seconds of play, unwrapped
        int fromState = -1;  // the state faded from, or -1
        double fromTime = 0.0;
        float fadeDuration = 0.0f;
        float fadeElapsed = 0.0f;
        float weight = 1.0f;
    };

    bool EnsureBound();
    void BindBones();
    int BoneFor(const std::string& path, std::vector<std::string>& paths, std::vector<BonePose>& bindPose);
    int LookUp(const std::string& name, ParameterKind kind, bool triggerToo = false);
    int LookUp(AnimatorParameter& parameter, ParameterKind kind);
    void WarnOnce(const std::string& message);
    LayerPlayback* Layer(int layer);

    void AdvanceLayer(size_t layer, float step, std::vector<AnimationEventCall>& fired);
    void AdvanceState(const Controller::State& state, double& time, float step, std::vector<AnimationEventCall>& fired);
    const Controller::Transition* ChooseTransition(size_t layer, double timeBefore) const;
    bool IsReady(const Controller::Transition& t, const Controller::State& from, double before, double now) const;
    bool Holds(const Controller::Condition& c) const;
    void Take(size_t layer, const Controller::Transition& t);
    void Enter(size_t layer, int state, float normalizedTime, float fade);
    float StartPhase(const Controller::State& state) const;

    void ApplyPose(PoseScratch& scratch);
    void ResetPose(std::vector<BonePose>& buffer) const;
    void SampleState(size_t layer, int state, double time, std::vector<BonePose>& out) const;
    void SampleLayer(size_t layer, std::vector<BonePose>& out, std::vector<BonePose>& fade);

    std::shared_ptr<const AnimationController> bound;  // what the values and playback were made for
    uint32_t bindings = 0;                             // how often it bound a controller (or none): parameter slots compare it
    bool bonesBound = false;
    std::vector<Value> values;
    std::vector<LayerPlayback> playback;
    std::vector<Bone> bones;
    std::shared_ptr<const BoneBinding> binding;  // shared with every animator bound alike
    std::vector<std::string> warned;
};

}  // namespace legion
