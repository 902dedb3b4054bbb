/*
 * Builds the plans that the engine's tween system runs. Most functions here pair a begin callback,
 * which stores the target's current value, with an apply callback, which blends from that value to
 * the goal by the eased progress. The target's handle goes into the plan, so the system can drop
 * the tween when the object is gone. Without an engine nothing is queued and the caller gets an
 * empty handle.
 */
#include "platform/animation/tweens.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/ui/canvas_group.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/assets/material.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace legion::Tweens {

namespace {

// What a tween drives of its target; a newer tween of the same channel replaces a running one.
enum Channel { None = 0, Alpha, LocalScale, LocalRotationChannel };

// A null target gives a tween tied to no object's lifetime. With channel None it neither stops
// other tweens nor is stopped by them.
TweenHandle Add(const Object* target, float duration, std::function<void()> begin, std::function<void(float)> apply,
                Channel channel = None) {
    Engine* engine = Engine::Current();
    if (!engine) return {};
    TweenSystem::Plan plan;
    if (target) {
        plan.target = target->GetHandle();
        plan.hasTarget = true;
    }
    plan.duration = duration;
    plan.begin = std::move(begin);
    plan.apply = std::move(apply);
    plan.channel = channel;
    return engine->Tweens().Add(std::move(plan));
}

}  // namespace

TweenHandle Fade(Image& image, float toAlpha, float duration) {
    Ref<Image> ref(&image);
    // Shared because begin writes the start value and apply reads it from a separate callback.
    // From alpha 0.2 to 1, a progress of 0.5 gives 0.6.
    auto from = std::make_shared<float>(0.0f);
    return Add(
        &image, duration, [ref, from] { *from = ref->color.a; },
        [ref, from, toAlpha](float k) { ref->color.a = *from + (toAlpha - *from) * k; }, Alpha);
}

TweenHandle Fade(CanvasGroup& group, float toAlpha, float duration) {
    Ref<CanvasGroup> ref(&group);
    auto from = std::make_shared<float>(0.0f);
    return Add(
        &group, duration, [ref, from] { *from = ref->alpha; },
        [ref, from, toAlpha](float k) { ref->alpha = *from + (toAlpha - *from) * k; }, Alpha);
}

TweenHandle Color(const std::shared_ptr<Material>& material, const std::string& property, const glm::vec4& to, float duration,
                  const Object* owner) {
    // Held weakly, so a running tween does not keep the material alive. If the material goes
    // first, the callbacks do nothing, but the tween still runs its time and completes.
    std::weak_ptr<Material> weak = material;
    auto from = std::make_shared<glm::vec4>(1.0f);
    auto apply = [weak, from, property, to](float k) {
        if (auto m = weak.lock()) m->SetColor(property, *from + (to - *from) * k);
    };
    auto begin = [weak, from, property] {
        if (auto m = weak.lock()) *from = m->GetColor(property);
    };
    // The plan's target is the owner, not the material, and no channel is given, so a second
    // colour tween on the same property does not stop the first.
    return Add(owner, duration, std::move(begin), std::move(apply));
}

TweenHandle Scale(Transform& transform, const glm::vec3& to, float duration) {
    Ref<Transform> ref(&transform);
    auto from = std::make_shared<glm::vec3>(1.0f);
    // The blend is not clamped: with OutBack the progress passes 1, so a scale going from 1 to 2
    // reaches 2.1 at progress 1.1 before settling.
    return Add(
        &transform, duration, [ref, from] { *from = ref->LocalScale(); },
        [ref, from, to](float k) { ref->SetLocalScale(*from + (to - *from) * k); }, LocalScale);
}

TweenHandle LocalRotation(Transform& transform, const glm::quat& to, float duration) {
    Ref<Transform> ref(&transform);
    auto from = std::make_shared<glm::quat>(1.0f, 0.0f, 0.0f, 0.0f);
    return Add(
        &transform, duration, [ref, from] { *from = ref->LocalRotation(); },
        [ref, from, to](float k) { ref->SetLocalRotation(glm::slerp(*from, to, k)); }, LocalRotationChannel);
}

TweenHandle Number(float from, float to, float duration, std::function<void(float)> onUpdate, const Object* owner) {
    // The start is given by the caller, so there is nothing to capture at begin.
    return Add(owner, duration, nullptr,
               [from, to, onUpdate = std::move(onUpdate)](float k) { onUpdate(from + (to - from) * k); });
}

TweenHandle Call(float delay, std::function<void()> fn, const Object* owner) {
    // With no duration and nothing to apply, the tween is only a delay followed by its completion.
    // Even a delay of 0 runs fn in a later Update and not inside this call; without an engine fn
    // never runs.
    TweenHandle h = Add(owner, 0.0f, nullptr, nullptr);
    h.SetDelay(delay).OnComplete(std::move(fn));
    return h;
}

}  // namespace legion::Tweens
