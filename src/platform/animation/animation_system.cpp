#include "platform/animation/animation_system.h"

#include <algorithm>
#include <array>

#include "platform/animation/animator.h"
#include "platform/reflect/call_list.h"
#include "platform/animation/clip_player.h"
#include "platform/core/prefetch.h"
#include "platform/core/scene_object.h"

namespace legion {

namespace {

template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
    if (std::find(list.begin(), list.end(), Ref<T>(item)) == list.end()) list.emplace_back(item);
}

template <class T>
void RemoveFrom(std::vector<Ref<T>>& list, T& item) {
    list.erase(std::remove(list.begin(), list.end(), Ref<T>(item)), list.end());
}

}  // namespace

void AnimationSystem::Add(Animator& animator) { AddOnce(animators, animator); }
void AnimationSystem::Remove(Animator& animator) { RemoveFrom(animators, animator); }
void AnimationSystem::Add(ClipPlayer& player) { AddOnce(clipPlayers, player); }
void AnimationSystem::Remove(ClipPlayer& player) { RemoveFrom(clipPlayers, player); }

void AnimationSystem::Animate(float dt) {
    fired.clear();
    // Evaluation calls out to nobody, so the lists cannot change under these loops.
    // Each animator's object, lists and bones lie apart on the heap, found one through the
    // other: each is asked for some animators ahead, once what leads to it has come. An
    // animator is resolved once, as its object is asked for, and kept until it is evaluated.
    constexpr int64_t kGap = 2;
    constexpr int64_t kRing = 16;     // holds an animator from its resolving (4 gaps ahead) to its turn
    static_assert(kRing > 4 * kGap);  // its entry is not taken again before its turn
    std::array<Animator*, kRing> resolved{};
    const int64_t count = static_cast<int64_t>(animators.size());
    auto at = [&resolved](int64_t k) { return resolved[static_cast<size_t>(k % kRing)]; };
    for (int64_t i = -5 * kGap; i < count; ++i) {
        if (const int64_t k = i + 5 * kGap; k >= 0 && k < count) Object::PrefetchEntry(animators[k].GetHandle());
        if (const int64_t k = i + 4 * kGap; k >= 0 && k < count) {
            Animator* a = animators[k].Get();
            resolved[static_cast<size_t>(k % kRing)] = a;
            if (a) PrefetchBytes(a, sizeof(Animator));
        }
        if (const int64_t k = i + 3 * kGap; k >= 0 && k < count && at(k)) at(k)->PrefetchLists();
        if (const int64_t k = i + 2 * kGap; k >= 0 && k < count && at(k)) at(k)->PrefetchBoneEntries();
        if (const int64_t k = i + kGap; k >= 0 && k < count && at(k)) at(k)->PrefetchBones();
        if (i >= 0 && at(i)) at(i)->Evaluate(dt, fired, poseScratch);
    }
    for (const Ref<ClipPlayer>& p : clipPlayers) {
        if (ClipPlayer* player = p.Get()) player->Evaluate(dt, fired);
    }
    for (const AnimationEventCall& call : fired) Deliver(call);
    fired.clear();
}

void AnimationSystem::Deliver(const AnimationEventCall& call) {
    const Component* player = call.player.Get();
    if (!player) return;  // an earlier event of the frame destroyed it
    const MotionClip::Event& event = call.clip->events[call.event];
    CallMethodByName(player->GetSceneObject(), event.method, CallArgument::Float(event.argument));
}

}  // namespace legion
