#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/motion_clip.h"
#include "platform/animation/animation_controller.h"
#include "platform/core/transform.h"

namespace legion::test {

// A clip that holds one bone at a turn about +y (degrees) and a position.
inline std::shared_ptr<MotionClip> PoseClip(const std::string& name, const std::string& bone, float yawDegrees,
                                            glm::vec3 position = glm::vec3(0.0f), float length = 1.0f,
                                            ClipWrap wrap = ClipWrap::Loop) {
    auto clip = std::make_shared<MotionClip>();
    clip->name = name;
    clip->length = length;
    clip->wrap = wrap;
    MotionClip::Track track;
    track.path = bone;
    track.rotations.push_back({0.0f, Transform::FromEuler({0.0f, yawDegrees, 0.0f})});
    track.positions.push_back({0.0f, position});
    clip->tracks.push_back(track);
    return clip;
}

// A clip that keys nothing but events, for timing.
inline std::shared_ptr<MotionClip> EventClip(float length, ClipWrap wrap, const std::vector<float>& times,
                                             const std::string& method = "OnHit") {
    auto clip = std::make_shared<MotionClip>();
    clip->name = "events";
    clip->length = length;
    clip->wrap = wrap;
    for (size_t i = 0; i < times.size(); ++i) clip->events.push_back({times[i], method, static_cast<float>(i)});
    return clip;
}

inline AnimationController::State State(const std::string& name, std::shared_ptr<const MotionClip> clip) {
    AnimationController::State state;
    state.name = name;
    state.clip = std::move(clip);
    return state;
}

inline AnimationController::Parameter Parameter(const std::string& name, ParameterKind type) {
    AnimationController::Parameter p;
    p.name = name;
    p.type = type;
    return p;
}

inline AnimationController::Condition Condition(const AnimationController& c, const std::string& parameter, ParameterTest test,
                                                float threshold = 0.0f) {
    return {c.FindParameter(parameter), test, threshold};
}

// The turn about +y of a rotation, in degrees, for rotations that are pure turns about +y.
inline float YawOf(const glm::quat& q) { return glm::degrees(2.0f * std::atan2(q.y, q.w)); }

}  // namespace legion::test
