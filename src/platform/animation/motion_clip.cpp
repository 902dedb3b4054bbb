/*
 * Turns a running play time into a time inside the clip, and key lists into values at that time.
 * Both interpolations search for the first later key and blend it with the one before; rotations
 * use a slerp whose arc is cached on the earlier key. The first sample fills that cache unless
 * PrepareArcs has done so, and it is not refreshed if key values change afterwards.
 */
#include "platform/animation/motion_clip.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace legion {

namespace {

// The index of the first key later than time; keys are few, but a binary search costs nothing.
template <class Key>
size_t UpperKey(const std::vector<Key>& keys, float time) {
    // A key at exactly the given time counts as passed: with keys at 0, 1 and 2, time 1 gives
    // index 2, so the blend runs from the second key with fraction 0.
    const auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& key) { return t < key.time; });
    return static_cast<size_t>(it - keys.begin());
}

// The share of the way from a to b: keys at 1 and 3 with time 1.5 give 0.25. Two keys at the same
// time give 1, the later value, instead of a division by zero.
template <class Key>
float Fraction(const Key& a, const Key& b, float time) {
    const float span = b.time - a.time;
    return span > 0.0f ? (time - a.time) / span : 1.0f;
}

// A quaternion and its negation are the same rotation, so a negative dot means the next key is
// reached the long way round. A dot of -0.5 is flipped to 0.5, an arc of 60 degrees rather than
// 120. The stored arc is never negative, which marks the key as worked out.
void KeepArc(const MotionClip::RotationKey& a, const MotionClip::RotationKey& b) {
    float cosTheta = glm::dot(a.value, b.value);
    a.flipNext = cosTheta < 0.0f;
    if (a.flipNext) cosTheta = -cosTheta;
    a.nearNext = cosTheta > 1.0f - glm::epsilon<float>();
    a.arc = a.nearNext ? 0.0f : std::acos(cosTheta);
    a.sinArc = std::sin(a.arc);
}

// glm::slerp(a.value, b.value, t), bit for bit, with the arc between the two keys kept on the first.
glm::quat SlerpToNext(const MotionClip::RotationKey& a, const MotionClip::RotationKey& b, float t) {
    if (a.arc < 0.0f) KeepArc(a, b);
    // The sine of the arc is zero here, so the division below must not be reached.
    if (a.nearNext) return glm::slerp(a.value, b.value, t);
    const glm::quat z = a.flipNext ? -b.value : b.value;
    return (std::sin((1.0f - t) * a.arc) * a.value + std::sin(t * a.arc) * z) / a.sinArc;
}

}  // namespace

void MotionClip::PrepareArcs() const {
    for (const Track& track : tracks) {
        // The last key has no next one and keeps its negative arc; adding to k rather than
        // subtracting from the size keeps an empty list from wrapping round.
        for (size_t k = 0; k + 1 < track.rotations.size(); ++k) {
            if (track.rotations[k].arc < 0.0f) KeepArc(track.rotations[k], track.rotations[k + 1]);
        }
    }
}

float MotionClip::LocalTime(double playTime) const {
    if (playTime <= 0.0) return 0.0f;
    if (!Loops()) return std::min(static_cast<float>(playTime), length);
    // The remainder is taken in double, so a long-running loop keeps its precision. With length 2,
    // play time 5 gives 1, and exactly 4 gives 0, the start of the next pass.
    return static_cast<float>(std::fmod(playTime, static_cast<double>(length)));
}

glm::vec3 MotionClip::Interpolate(const std::vector<Vec3Key>& keys, float time) {
    if (keys.empty()) return glm::vec3(0.0f);
    const size_t next = UpperKey(keys, time);
    if (next == 0) return keys.front().value;
    if (next == keys.size()) return keys.back().value;
    const Vec3Key& a = keys[next - 1];
    const Vec3Key& b = keys[next];
    return glm::mix(a.value, b.value, Fraction(a, b, time));
}

glm::quat MotionClip::Interpolate(const std::vector<RotationKey>& keys, float time) {
    if (keys.empty()) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const size_t next = UpperKey(keys, time);
    if (next == 0) return keys.front().value;
    if (next == keys.size()) return keys.back().value;
    const RotationKey& a = keys[next - 1];
    const RotationKey& b = keys[next];
    return SlerpToNext(a, b, Fraction(a, b, time));
}

}  // namespace legion
