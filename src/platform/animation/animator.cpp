/*
 * Plays a controller's layered state machines on the bones below one object. Evaluate moves each
 * layer's clock, notes the clip events passed, takes at most one transition per layer, then blends
 * the layers into one pose and writes it to the transforms. Parameter values, layer playback and
 * bone bindings all belong to the bound controller and share its indices, so they are rebuilt when
 * the controller pointer changes, and entry points call EnsureBound before using them. Values and
 * playback are built on first use, bones only at the first pose. Events are only collected here;
 * the animation system delivers them later.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animation_system.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/animation/pose_writer.h"
#include "platform/core/prefetch.h"
#include "platform/reflect/registration.h"
#include "platform/core/scene_object.h"
#include "platform/animation/transform_path.h"

namespace legion {

LEGION_REGISTER_COMPONENT(Animator) {
    type.Field("controller", &Animator::controller);
    type.Field("speed", &Animator::speed);
    type.Method("SetTrigger", &Animator::SetTrigger);
    type.Method("ResetTrigger", &Animator::ResetTrigger);
}

namespace {

using Controller = AnimationController;
using Type = ParameterKind;
using Check = ParameterTest;

// Bits of one mask, so the channels of several tracks or poses join with a bitwise or: 5 means
// position and scale.
constexpr uint8_t kPosition = 1;
constexpr uint8_t kRotation = 2;
constexpr uint8_t kScale = 4;

// Returned by reference when there is no state to name, so it has to outlive the call.
const std::string kNoName;

const char* KindName(Type type) {
    switch (type) {
        case Type::Float: return "float";
        case Type::Int: return "integer";
        case Type::Bool: return "bool";
        case Type::Trigger: return "trigger";
    }
    return "?";
}

// A state without a clip counts as one second long, so its normalized time equals its clock in
// seconds.
float StateLength(const Controller::State& state) { return state.clip ? state.clip->length : 1.0f; }

bool StateLoops(const Controller::State& state) { return !state.clip || state.clip->Loops(); }

uint8_t ChannelsOf(const MotionClip::Track& track) {
    uint8_t channels = 0;
    if (!track.positions.empty()) channels |= kPosition;
    if (!track.rotations.empty()) channels |= kRotation;
    if (!track.scales.empty()) channels |= kScale;
    return channels;
}

}  // namespace

// ---------------------------------------------------------------------------------- binding

bool Animator::EnsureBound() {
    // Compares pointers, so assigning another controller is noticed at the next call, whichever
    // method that is.
    if (bound == controller) return bound != nullptr;
    bound = controller;
    // Makes every index cached in an AnimatorParameter stale; LookUp compares this count.
    ++bindings;
    // The bones wait for the next ApplyPose, so parameters can be set without searching the
    // hierarchy.
    bonesBound = false;
    values.clear();
    playback.clear();
    if (!bound) return false;
    // One value per parameter in the controller's order, so an index from FindParameter addresses
    // both lists.
    for (const Controller::Parameter& p : bound->parameters) {
        values.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    }
    // Has to follow the values: StartPhase may read a parameter to place an entry state.
    playback.resize(bound->layers.size());
    for (size_t l = 0; l < bound->layers.size(); ++l) {
        const Controller::Layer& layer = bound->layers[l];
        playback[l].weight = layer.weight;
        if (layer.entryState >= 0 && layer.entryState < static_cast<int>(layer.states.size())) {
            Enter(l, layer.entryState, StartPhase(layer.states[static_cast<size_t>(layer.entryState)]), 0.0f);
        }
    }
    return true;
}

// Flattens layers, states and tracks into three index lists. With two states of 3 and 2 tracks on
// layer 0 and one state of 1 track on layer 1, firstState is {0, 2} and firstTrack is {0, 3, 5},
// so the only track of layer 1 finds its bone at trackBones[5].
void Animator::BindBones() {
    bonesBound = true;
    bones.clear();
    BoneBinding made;
    std::vector<std::string> paths;
    for (const Controller::Layer& layer : bound->layers) {
        made.firstState.push_back(made.firstTrack.size());
        for (const Controller::State& state : layer.states) {
            // Pushed before the clip is tested, so a state without a clip keeps its slot and later
            // states keep their index.
            made.firstTrack.push_back(made.trackBones.size());
            if (!state.clip) continue;
            state.clip->PrepareArcs();
            for (const MotionClip::Track& track : state.clip->tracks) {
                const int bone = BoneFor(track.path, paths, made.bindPose);
                // A missing bone is stored as -1 rather than skipped; otherwise the clip's later
                // tracks would shift onto the wrong bones.
                made.trackBones.push_back(bone);
                if (bone >= 0) {
                    // Gathers the channels keyed by any clip of the controller. ApplyPose writes
                    // these and no others.
                    bones[static_cast<size_t>(bone)].channels |= ChannelsOf(track);
                } else {
                    WarnOnce("no bone \"" + track.path + "\" for clip \"" + state.clip->name + "\"");
                }
            }
        }
    }
    // The transforms and channel masks stay in this animator's bones; the index lists and the bind
    // pose are what sampling reads through the binding.
    binding = GetEngine().Animation().Bindings().Share(std::move(made));
}

// Paths, bones and bindPose grow together, so one index serves all three. A path that was not
// found is recorded too, with an empty reference, so asking again gives -1 without another search.
int Animator::BoneFor(const std::string& path, std::vector<std::string>& paths, std::vector<BonePose>& bindPose) {
    for (size_t i = 0; i < paths.size(); ++i) {
        if (paths[i] == path) return bones[i].transform ? static_cast<int>(i) : -1;
    }
    Transform* t = FindDescendant(GetTransform(), path);
    BonePose bind;
    // The local values at the moment of binding become the bind pose, which sampling falls back to
    // for channels a clip does not key.
    if (t) bind = {t->LocalPosition(), t->LocalRotation(), t->LocalScale(), 0};
    paths.push_back(path);
    bones.push_back({Ref<Transform>(t), 0});
    bindPose.push_back(bind);
    return t ? static_cast<int>(bones.size() - 1) : -1;
}

// Dropping the bound controller makes EnsureBound see a change even though the controller is the
// same. Parameters return to their defaults and layers re-enter their entry states.
void Animator::BindAgain() {
    bound.reset();
    EnsureBound();
}

// The whole text is the key, so each distinct message is logged once per animator. Binding again
// does not clear the list.
void Animator::WarnOnce(const std::string& message) {
    if (std::find(warned.begin(), warned.end(), message) != warned.end()) return;
    warned.push_back(message);
    const std::string controllerName = controller ? controller->name : std::string("(none)");
    Log::Warning("Animator on \"" + GetSceneObject().Name() + "\" (controller \"" + controllerName + "\"): " + message);
}

// Being in the system's list is what brings Evaluate each frame. The parameter setters work
// without it, since they bind by themselves.
void Animator::OnEnabled() { GetEngine().Animation().Add(*this); }

void Animator::OnDisabled() { GetEngine().Animation().Remove(*this); }

// ---------------------------------------------------------------------------------- parameters

int Animator::LookUp(const std::string& name, Type kind, bool triggerToo) {
    // Gives an index into values, or -1 after a warning; setters then change nothing and getters
    // return zero or false.
    if (!EnsureBound()) {
        WarnOnce("no controller to hold parameter \"" + name + "\"");
        return -1;
    }
    const int index = bound->FindParameter(name);
    if (index < 0) {
        WarnOnce(std::string("no ") + KindName(kind) + " parameter \"" + name + "\"");
        return -1;
    }
    const Type actual = bound->parameters[static_cast<size_t>(index)].type;
    // A trigger keeps its state in the bool value, so GetBool may read one through triggerToo,
    // while SetBool on a trigger is refused.
    if (actual != kind && !(triggerToo && actual == Type::Trigger)) {
        WarnOnce("parameter \"" + name + "\" is " + KindName(actual) + ", not " + KindName(kind));
        return -1;
    }
    return index;
}

int Animator::LookUp(AnimatorParameter& parameter, Type kind) {
    // Has to come before the comparison, because binding here raises the count compared below.
    EnsureBound();
    if (parameter.animator != GetHandle() || parameter.binding != bindings) {
        // A failed lookup is cached as well: -1 stays until the next binding. The kind is not part
        // of what is compared, so one AnimatorParameter should serve one kind.
        parameter.index = LookUp(parameter.name, kind);
        parameter.animator = GetHandle();
        parameter.binding = bindings;
    }
    return parameter.index;
}

void Animator::SetFloat(const std::string& name, float value) {
    const int i = LookUp(name, Type::Float);
    if (i >= 0) values[static_cast<size_t>(i)].f = value;
}

void Animator::SetInteger(const std::string& name, int value) {
    const int i = LookUp(name, Type::Int);
    if (i >= 0) values[static_cast<size_t>(i)].i = value;
}

void Animator::SetInteger(AnimatorParameter& parameter, int value) {
    const int i = LookUp(parameter, Type::Int);
    if (i >= 0) values[static_cast<size_t>(i)].i = value;
}

void Animator::SetBool(const std::string& name, bool value) {
    const int i = LookUp(name, Type::Bool);
    if (i >= 0) values[static_cast<size_t>(i)].b = value;
}

void Animator::SetTrigger(const std::string& name) {
    const int i = LookUp(name, Type::Trigger);
    // Stays set until a transition that tests it is taken, ResetTrigger clears it or the
    // controller is bound again.
    if (i >= 0) values[static_cast<size_t>(i)].b = true;
}

void Animator::ResetTrigger(const std::string& name) {
    const int i = LookUp(name, Type::Trigger);
    if (i >= 0) values[static_cast<size_t>(i)].b = false;
}

float Animator::GetFloat(const std::string& name) {
    const int i = LookUp(name, Type::Float);
    return i >= 0 ? values[static_cast<size_t>(i)].f : 0.0f;
}

int Animator::GetInteger(const std::string& name) {
    const int i = LookUp(name, Type::Int);
    return i >= 0 ? values[static_cast<size_t>(i)].i : 0;
}

bool Animator::GetBool(const std::string& name) {
    const int i = LookUp(name, Type::Bool, true);
    return i >= 0 && values[static_cast<size_t>(i)].b;
}

// ---------------------------------------------------------------------------------- layers

Animator::LayerPlayback* Animator::Layer(int layer) {
    // The pointer is good only until the next binding, which rebuilds playback.
    if (!EnsureBound() || layer < 0 || layer >= static_cast<int>(playback.size())) return nullptr;
    return &playback[static_cast<size_t>(layer)];
}

int Animator::LayerCount() { return EnsureBound() ? static_cast<int>(playback.size()) : 0; }

int Animator::FindLayer(const std::string& layerName) { return EnsureBound() ? bound->FindLayer(layerName) : -1; }

float Animator::WeightOfLayer(int layer) {
    const LayerPlayback* p = Layer(layer);
    return p ? p->weight : 0.0f;
}

void Animator::SetWeightOfLayer(int layer, float weight) {
    if (LayerPlayback* p = Layer(layer)) p->weight = std::clamp(weight, 0.0f, 1.0f);
}

// During a cross-fade this is already the state being entered; FadingFromStateName gives the one
// being left. The reference points into the bound controller.
const std::string& Animator::CurrentStateName(int layer) {
    const LayerPlayback* p = Layer(layer);
    if (!p || p->state < 0) return kNoName;
    return bound->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(p->state)].name;
}

const std::string& Animator::FadingFromStateName(int layer) {
    const LayerPlayback* p = Layer(layer);
    if (!p || p->fromState < 0) return kNoName;
    return bound->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(p->fromState)].name;
}

float Animator::NormalizedTime(int layer) {
    const LayerPlayback* p = Layer(layer);
    if (!p || p->state < 0) return 0.0f;
    const Controller::State& s = bound->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(p->state)];
    // Whole cycles are kept: a looping two-second clip reads 2.5 after five seconds played from
    // its start at normal speed.
    return static_cast<float>(p->time / StateLength(s));
}

bool Animator::IsCrossFading(int layer) {
    const LayerPlayback* p = Layer(layer);
    return p && p->fromState >= 0;
}

float Animator::CrossFadeProgress(int layer) {
    const LayerPlayback* p = Layer(layer);
    if (!p || p->fromState < 0) return 1.0f;
    // Enter sets fromState only together with a duration above zero, so this never divides by
    // zero.
    return std::clamp(p->fadeElapsed / p->fadeDuration, 0.0f, 1.0f);
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    if (!EnsureBound()) {
        WarnOnce("no controller to play \"" + stateName + "\"");
        return;
    }
    // The search below overwrites layer, and the warning needs what the caller asked for.
    const int requestedLayer = layer;
    int state = -1;
    if (layer < 0) {
        // Searches from the base layer up and stops at the first layer that has the state, leaving
        // its index in layer.
        for (int l = 0; l < static_cast<int>(playback.size()) && state < 0; ++l) {
            state = bound->FindState(l, stateName);
            layer = l;
        }
    } else {
        state = bound->FindState(layer, stateName);
    }
    if (state < 0) {
        WarnOnce("no state \"" + stateName + "\" to play on " +
                 (requestedLayer < 0 ? std::string("any layer") : "layer " + std::to_string(requestedLayer)));
        return;
    }
    const size_t l = static_cast<size_t>(layer);
    LayerPlayback& p = playback[l];
    if (normalizedTime == kKeepTime) {
        // Already the current state: its clock runs on and only a fade into it is cut short.
        if (p.state == state) {
            p.fromState = -1;
            return;
        }
        normalizedTime = StartPhase(bound->layers[l].states[static_cast<size_t>(state)]);
    }
    // Without a fade this is a hard cut, and no transition or condition is consulted.
    Enter(l, state, std::max(0.0f, normalizedTime), 0.0f);
}

// ---------------------------------------------------------------------------------- state machine

float Animator::StartPhase(const Controller::State& state) const {
    // Read once, on entry; changing the parameter afterwards does not move a state that is
    // playing.
    if (state.startPhaseParameter >= 0) return values[static_cast<size_t>(state.startPhaseParameter)].f;
    return state.startPhase;
}

// The start is given in state lengths and stored in seconds: 0.25 into a two-second clip sets the
// clock to 0.5.
void Animator::Enter(size_t layer, int state, float normalizedTime, float fade) {
    LayerPlayback& p = playback[layer];
    // A fade needs a state to leave. The old state and clock are saved before they are overwritten
    // below, so both sides keep separate clocks even when a state fades into itself.
    if (fade > 0.0f && p.state >= 0) {
        p.fromState = p.state;
        p.fromTime = p.time;
        p.fadeDuration = fade;
        p.fadeElapsed = 0.0f;
    } else {
        p.fromState = -1;
    }
    p.state = state;
    const Controller::State& s = bound->layers[layer].states[static_cast<size_t>(state)];
    p.time = static_cast<double>(normalizedTime) * StateLength(s);
}

void Animator::Evaluate(float dt, std::vector<AnimationEventCall>& fired, PoseScratch& scratch) {
    if (!EnsureBound()) return;
    // A negative product holds the animation still instead of rewinding it. The step also drives
    // fades, while a state's own speed scales only its clock: with a step of 0.01 and a state
    // speed of 2, the clock moves 0.02 and the fade 0.01.
    const float step = std::max(0.0f, dt * speed);
    for (size_t l = 0; l < playback.size(); ++l) AdvanceLayer(l, step, fired);
    // Comes after every layer has advanced, so a transition taken now already shapes this pose; a
    // fade just begun has weight 0 and still shows the old state.
    ApplyPose(scratch);
}

// First of three steps the system runs some animators ahead of Evaluate. Each reads what the one
// before asked for: the lists, then the entries of the bones' handles, then the transforms. None
// changes the animator.
void Animator::PrefetchLists() const {
    PrefetchList(playback);
    PrefetchList(bones);
}

void Animator::PrefetchBoneEntries() const {
    for (const Bone& bone : bones) Object::PrefetchEntry(bone.transform.GetHandle());
}

void Animator::PrefetchBones() const {
    for (const Bone& bone : bones) {
        if (const Transform* t = bone.transform.Get()) t->PrefetchPose();
    }
}

void Animator::AdvanceLayer(size_t layer, float step, std::vector<AnimationEventCall>& fired) {
    LayerPlayback& p = playback[layer];
    if (p.state < 0) return;
    const Controller::Layer& def = bound->layers[layer];
    // Kept so that IsReady can tell whether this very step crossed an exit time.
    const double before = p.time;
    AdvanceState(def.states[static_cast<size_t>(p.state)], p.time, step, fired);
    if (p.fromState >= 0) {
        // The state being left keeps moving and firing its events until the fade ends.
        AdvanceState(def.states[static_cast<size_t>(p.fromState)], p.fromTime, step, fired);
        p.fadeElapsed += step;
        // Transitions are looked at again from the next frame on. A looping exit below one that
        // passed during the fade is missed and waits for the next cycle.
        if (p.fadeElapsed >= p.fadeDuration) p.fromState = -1;
        return;  // a cross-fade runs to its end before the next transition is looked at
    }
    // One transition at most per frame; the new state starts at its start phase and does not
    // receive the rest of this step.
    if (const Controller::Transition* t = ChooseTransition(layer, before)) Take(layer, *t);
}

void Animator::AdvanceState(const Controller::State& state, double& time, float step, std::vector<AnimationEventCall>& fired) {
    const double from = time;
    // The clock is not wrapped at the clip's end. Exit times above one and the crossing test both
    // count on whole cycles staying in it.
    time += static_cast<double>(step) * state.speed;
    if (!state.clip) return;
    // Nothing is called from here. The Ref lets delivery skip a player destroyed in the meantime.
    state.clip->ForEachEventBetween(from, time, [&](size_t i) { fired.push_back({Ref<Component>(this), state.clip, i}); });
}

const Controller::Transition* Animator::ChooseTransition(size_t layer, double timeBefore) const {
    const LayerPlayback& p = playback[layer];
    const Controller::Layer& def = bound->layers[layer];
    const Controller::State& current = def.states[static_cast<size_t>(p.state)];
    // Transitions from any state go before the state's own, and in each list the first ready one
    // wins, so list order is priority.
    for (const Controller::Transition& t : def.fromAnyState) {
        // Without this, a condition that stays true, such as a bool, would restart the state again
        // and again.
        if (t.destination == p.state && !t.mayRestartSameState) continue;
        if (IsReady(t, current, timeBefore, p.time)) return &t;
    }
    for (const Controller::Transition& t : current.transitions) {
        if (IsReady(t, current, timeBefore, p.time)) return &t;
    }
    return nullptr;
}

bool Animator::IsReady(const Controller::Transition& t, const Controller::State& from, double before, double now) const {
    // An exit at 0.75 on a looping two-second state, with the clock going from 1.4 to 1.6,
    // compares floor(0.05) = 0 with floor(-0.05) = -1 and is reached; the next step compares 0
    // with 0 and is not. In the other case the exit stays reached once passed, so a transition can
    // still wait there for its conditions.
    if (t.waitsForExitTime) {
        const double length = StateLength(from);
        const double was = before / length;
        const double is = now / length;
        // Below one, a looping state offers its exit once per cycle, as the cycle passes it.
        const bool reached = (t.exitTime >= 1.0f || !StateLoops(from))
                                 ? is >= t.exitTime
                                 : std::floor(is - t.exitTime) > std::floor(was - t.exitTime);
        if (!reached) return false;
    }
    // All conditions must hold. With none, and no exit time to wait for, the transition is ready
    // at once.
    for (const Controller::Condition& c : t.conditions) {
        if (!Holds(c)) return false;
    }
    return true;
}

bool Animator::Holds(const Controller::Condition& c) const {
    const Value& v = values[static_cast<size_t>(c.parameter)];
    const bool isInt = bound->parameters[static_cast<size_t>(c.parameter)].type == Type::Int;
    // Integers are compared as floats, which is exact up to 16,777,216 either way. The Set and
    // NotSet tests ignore this number and read the bool.
    const float number = isInt ? static_cast<float>(v.i) : v.f;
    switch (c.test) {
        case Check::Greater: return number > c.threshold;
        case Check::Less: return number < c.threshold;
        // An exact comparison, so it suits integers better than floats that were computed.
        case Check::Equals: return number == c.threshold;
        case Check::NotEqual: return number != c.threshold;
        case Check::Set: return v.b;
        case Check::NotSet: return !v.b;
    }
    return false;
}

void Animator::Take(size_t layer, const Controller::Transition& t) {
    // Clears only the triggers this transition tests; others stay set. Layers advance in order, so
    // a trigger used up by layer 0 is gone when layer 1 looks at its transitions in the same
    // frame.
    for (const Controller::Condition& c : t.conditions) {
        if (bound->parameters[static_cast<size_t>(c.parameter)].type == Type::Trigger) {
            values[static_cast<size_t>(c.parameter)].b = false;
        }
    }
    const Controller::State& to = bound->layers[layer].states[static_cast<size_t>(t.destination)];
    // Both starts are in state lengths and add up: 0.5 plus a phase of 0.25 enters a two-second
    // clip at 1.5 seconds. A duration of zero cuts instead of fading.
    Enter(layer, t.destination, t.startAt + StartPhase(to), t.duration);
}

// ---------------------------------------------------------------------------------- pose

void Animator::ResetPose(std::vector<BonePose>& buffer) const {
    // A plain copy: building each pose in place stalled on store forwarding, a third of the pass.
    std::copy(binding->bindPose.begin(), binding->bindPose.end(), buffer.begin());
}

void Animator::SampleState(size_t layer, int state, double time, std::vector<BonePose>& out) const {
    // Besides the bind values this brings back an empty keyed mask, so nothing from the buffer's
    // last use, perhaps by another animator, carries over.
    ResetPose(out);
    const Controller::State& s = bound->layers[layer].states[static_cast<size_t>(state)];
    if (!s.clip) return;
    const float local = s.clip->LocalTime(time);
    // Tracks of one state lie side by side, so its first index plus the track number finds the
    // bone.
    const size_t first = binding->firstTrack[binding->firstState[layer] + static_cast<size_t>(state)];
    for (size_t i = 0; i < s.clip->tracks.size(); ++i) {
        const int bone = binding->trackBones[first + i];
        if (bone < 0) continue;
        const MotionClip::Track& track = s.clip->tracks[i];
        BonePose& bp = out[static_cast<size_t>(bone)];
        if (!track.positions.empty()) bp.position = MotionClip::Sample(track.positions, local);
        if (!track.rotations.empty()) bp.rotation = MotionClip::Sample(track.rotations, local);
        if (!track.scales.empty()) bp.scale = MotionClip::Sample(track.scales, local);
        // Tells the blends above which channels this state really set and which still hold the
        // bind value.
        bp.keyed |= ChannelsOf(track);
    }
}

void Animator::SampleLayer(size_t layer, std::vector<BonePose>& out, std::vector<BonePose>& fade) {
    const LayerPlayback& p = playback[layer];
    SampleState(layer, p.state, p.time, out);
    if (p.fromState < 0) return;
    SampleState(layer, p.fromState, p.fromTime, fade);
    // The weight of the state being entered: 0.05 seconds into a fade of 0.2 gives 0.25.
    const float w = std::clamp(p.fadeElapsed / p.fadeDuration, 0.0f, 1.0f);
    for (size_t b = 0; b < bones.size(); ++b) {
        const BonePose& from = fade[b];
        BonePose& to = out[b];
        // A channel neither state keys keeps its bind value; nothing reads a blend of it.
        const uint8_t keyed = from.keyed | to.keyed;
        // Where only one of the two states keys a channel, the other side is its bind value, so
        // the bone eases to or from the bind pose.
        if (keyed & kPosition) to.position = glm::mix(from.position, to.position, w);
        if (keyed & kRotation) to.rotation = glm::slerp(from.rotation, to.rotation, w);
        if (keyed & kScale) to.scale = glm::mix(from.scale, to.scale, w);
        // The union, so a higher layer also overrides with channels that only the fading state
        // keys.
        to.keyed = keyed;
    }
}

void Animator::ApplyPose(PoseScratch& scratch) {
    if (!bonesBound) BindBones();
    if (bones.empty()) return;
    // Every buffer holds a pose of the largest skeleton so far; this one's uses its first bones.
    if (scratch.pose.size() < bones.size()) {
        // The buffers grow but do not shrink, so loops over them run to bones.size(), not to the
        // size of the buffer.
        scratch.pose.resize(bones.size());
        scratch.layer.resize(bones.size());
        scratch.fade.resize(bones.size());
    }
    std::vector<BonePose>& pose = scratch.pose;
    // The base layer counts fully and starts from the bind pose, as its own sample does.
    if (!playback.empty() && playback[0].state >= 0) {
        SampleLayer(0, pose, scratch.fade);
    } else {
        ResetPose(pose);
    }
    for (size_t l = 1; l < playback.size(); ++l) {
        const LayerPlayback& p = playback[l];
        // Higher layers override what they key, by their weight.
        const float w = p.weight;
        // A layer without weight is not sampled, though its clock, events and transitions went on
        // in AdvanceLayer.
        if (p.state < 0 || w <= 0.0f) continue;
        SampleLayer(l, scratch.layer, scratch.fade);
        for (size_t b = 0; b < bones.size(); ++b) {
            const BonePose& over = scratch.layer[b];
            BonePose& base = pose[b];
            if (w >= 1.0f) {
                if (over.keyed & kPosition) base.position = over.position;
                if (over.keyed & kRotation) base.rotation = over.rotation;
                if (over.keyed & kScale) base.scale = over.scale;
                continue;
            }
            // Blends over the result of the layers below, so layer order matters: a base x of 2
            // under 4 at weight 0.25 gives 2.5.
            if (over.keyed & kPosition) base.position = glm::mix(base.position, over.position, w);
            if (over.keyed & kRotation) base.rotation = glm::slerp(base.rotation, over.rotation, w);
            if (over.keyed & kScale) base.scale = glm::mix(base.scale, over.scale, w);
        }
    }
    for (size_t b = 0; b < bones.size(); ++b) {
        Transform* t = bones[b].transform.Get();
        // The bone's object may have been destroyed since binding; its slot stays so that the
        // other indices hold.
        if (!t) continue;
        // This mask covers every clip, not just those playing. A channel the current states do not
        // key is therefore written back to its bind value, while one that no clip keys is left to
        // whatever else moves the bone.
        const uint8_t channels = bones[b].channels;
        if (channels & kPosition) PoseWriter::Position(*t, pose[b].position);
        if (channels & kRotation) PoseWriter::Rotation(*t, pose[b].rotation);
        if (channels & kScale) PoseWriter::Scale(*t, pose[b].scale);
    }
}

}  // namespace legion
