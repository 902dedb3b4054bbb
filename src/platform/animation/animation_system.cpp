#include "platform/animation/animation_system.h"

#include <algorithm>
#include <array>

#include "platform/animation/animator.h"
#include "platform/reflect/call_list.h"
#include "platform/animation/clip_player.h"
#include "platform/core/prefetch.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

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

void AnimationSystem::Add(Animator& animator) {
    AddOnce(animators, animator);
    planStale = true;
}

void AnimationSystem::Remove(Animator& animator) {
    RemoveFrom(animators, animator);
    planStale = true;
}

void AnimationSystem::Add(ClipPlayer& player) { AddOnce(clipPlayers, player); }
void AnimationSystem::Remove(ClipPlayer& player) { RemoveFrom(clipPlayers, player); }

template <class Visit>
void AnimationSystem::Sweep(size_t begin, size_t end, Visit&& visit) {
    // Each animator's object, lists and bones lie apart on the heap, found one through the
    // other: each is asked for some animators ahead, once what leads to it has come. An
    // animator is resolved once, as its object is asked for, and kept until it is evaluated.
    constexpr int64_t kGap = 2;
    constexpr int64_t kRing = 16;     // holds an animator from its resolving (4 gaps ahead) to its turn
    static_assert(kRing > 4 * kGap);  // its entry is not taken again before its turn
    std::array<Animator*, kRing> resolved{};
    const int64_t first = static_cast<int64_t>(begin);
    const int64_t count = static_cast<int64_t>(end);
    auto at = [&resolved](int64_t k) { return resolved[static_cast<size_t>(k % kRing)]; };
    auto inside = [first, count](int64_t k) { return k >= first && k < count; };
    for (int64_t i = first - 5 * kGap; i < count; ++i) {
        if (const int64_t k = i + 5 * kGap; inside(k)) Object::PrefetchEntry(animators[static_cast<size_t>(k)].GetHandle());
        if (const int64_t k = i + 4 * kGap; inside(k)) {
            Animator* a = animators[static_cast<size_t>(k)].Get();
            resolved[static_cast<size_t>(k % kRing)] = a;
            if (a) PrefetchBytes(a, sizeof(Animator));
        }
        if (const int64_t k = i + 3 * kGap; inside(k) && at(k)) at(k)->PrefetchLists();
        if (const int64_t k = i + 2 * kGap; inside(k) && at(k)) at(k)->PrefetchBoneEntries();
        if (const int64_t k = i + kGap; inside(k) && at(k)) at(k)->PrefetchBones();
        if (inside(i) && at(i)) visit(static_cast<size_t>(i), *at(i));
    }
}

void AnimationSystem::Animate(float dt) {
    fired.clear();
    // Evaluation calls out to nobody, so the lists cannot change under these sweeps.
    const size_t count = animators.size();
    const size_t sliceCount =
        pool.Workers() == 0 ? 1 : std::min(count / kAnimatorsPerSlice, static_cast<size_t>(pool.Workers() + 1) * 4);
    if (sliceCount >= kLeastSlices) {
        EvaluateInSlices(dt, sliceCount);
    } else {
        Sweep(0, count, [&](size_t, Animator& a) { a.Evaluate(dt, fired, poseScratch); });
    }
    for (const Ref<ClipPlayer>& p : clipPlayers) {
        if (ClipPlayer* player = p.Get()) player->Evaluate(dt, fired);
    }
    for (const AnimationEventCall& call : fired) Deliver(call);
    fired.clear();
}

void AnimationSystem::EvaluateInSlices(float dt, size_t sliceCount) {
    if (planStale) PlanNesting();
    if (slices.size() < sliceCount) slices.resize(sliceCount);
    const size_t count = animators.size();
    auto evaluateSlice = [&](size_t s) {
        Slice& slice = slices[s];
        slice.fired.clear();
        slice.passed.clear();
        Sweep(count * s / sliceCount, count * (s + 1) / sliceCount, [&](size_t k, Animator& a) {
            if (nested[k] || !a.EvaluatesAnywhere()) {
                slice.passed.push_back({k, slice.fired.size()});
            } else {
                a.Evaluate(dt, slice.fired, slice.scratch);
            }
        });
    };
    pool.Run(sliceCount, evaluateSlice);
    // The events in the order one thread finds them; the animators passed by are evaluated here,
    // each at its place among them.
    for (size_t s = 0; s < sliceCount; ++s) {
        Slice& slice = slices[s];
        size_t taken = 0;
        for (const Slice::Passed& passed : slice.passed) {
            for (; taken < passed.firedBefore; ++taken) fired.push_back(std::move(slice.fired[taken]));
            if (Animator* a = animators[passed.animator].Get()) a->Evaluate(dt, fired, poseScratch);
        }
        for (; taken < slice.fired.size(); ++taken) fired.push_back(std::move(slice.fired[taken]));
        slice.fired.clear();
    }
}

void AnimationSystem::PlanNesting() {
    planStale = false;
    nested.assign(animators.size(), 0);
    owners.clear();
    for (size_t k = 0; k < animators.size(); ++k) {
        if (const Animator* a = animators[k].Get()) owners.emplace_back(&a->GetTransform(), k);
    }
    std::sort(owners.begin(), owners.end());
    for (size_t i = 1; i < owners.size(); ++i) {
        if (owners[i].first != owners[i - 1].first) continue;
        nested[owners[i].second] = 1;
        nested[owners[i - 1].second] = 1;
    }
    auto before = [](const std::pair<const Transform*, size_t>& entry, const Transform* t) { return entry.first < t; };
    for (const auto& [transform, k] : owners) {
        for (const Transform* up = transform->Parent(); up; up = up->Parent()) {
            for (auto it = std::lower_bound(owners.begin(), owners.end(), up, before); it != owners.end() && it->first == up;
                 ++it) {
                nested[it->second] = 1;
                nested[k] = 1;
            }
        }
    }
}

void AnimationSystem::Deliver(const AnimationEventCall& call) {
    const Component* player = call.player.Get();
    if (!player) return;  // an earlier event of the frame destroyed it
    const MotionClip::Event& event = call.clip->events[call.event];
    CallMethodByName(player->GetSceneObject(), event.method, CallArgument::Float(event.argument));
}

}  // namespace legion
