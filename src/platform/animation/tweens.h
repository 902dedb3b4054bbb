#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/animation/tween_system.h"

namespace legion {

class CanvasGroup;
class Image;
class Material;
class Object;
class Transform;

// The tweens game code asks for. Each starts from the value its target has when it begins
// (after its delay) and runs in game time with the project's default easing unless told. A fade,
// scale or rotation that begins stops the running one of the same target, without its completion:
// a screen faded away while it was still fading in ends faded away.
namespace Tweens {

TweenHandle Fade(Image& image, float toAlpha, float duration);
TweenHandle Fade(CanvasGroup& group, float toAlpha, float duration);
// The material's colour property; owner (optional) ends the tween when it is destroyed.
TweenHandle Color(const std::shared_ptr<Material>& material, const std::string& property, const glm::vec4& to, float duration,
                  const Object* owner = nullptr);
TweenHandle Scale(Transform& transform, const glm::vec3& to, float duration);
TweenHandle LocalRotation(Transform& transform, const glm::quat& to, float duration);  // shortest way
TweenHandle Number(float from, float to, float duration, std::function<void(float)> onUpdate, const Object* owner = nullptr);
// Calls fn after delay; with an owner, not if the owner is gone by then.
TweenHandle Call(float delay, std::function<void()> fn, const Object* owner = nullptr);

}  // namespace Tweens

}  // namespace legion
