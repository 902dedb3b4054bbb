#pragma once

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace legion {

enum class ClipWrap { Loop, Hold };

// Keyed local placement of objects below the one that plays the clip, and moments that call a
// method on the player's components. Keys are sorted by time; between two keys a value is
// interpolated linearly (rotations by slerp), outside them the nearest key holds.
class MotionClip {
public:
    struct Vec3Key {
        float time = 0.0f;
        glm::vec3 value{0.0f};
    };
    struct RotationKey {
        float time = 0.0f;
        glm::quat value{1.0f, 0.0f, 0.0f, 0.0f};
        // The arc of the slerp to the next key, worked out when first sampled: every animator
        // playing the clip samples it every frame, and the arc cosine was most of a sample.
        mutable float arc = -1.0f;  // below 0 until worked out
        mutable float sinArc = 0.0f;
        mutable bool flipNext = false;  // the next key is met negated, the short way round
        mutable bool nearNext = false;  // so near that slerp mixes linearly
    };
    // One animated object, named by its path of child names below the player ("" is the player).
    struct Track {
        std::string path;
        std::vector<Vec3Key> positions;
        std::vector<RotationKey> rotations;
        std::vector<Vec3Key> scales;
    };
    struct Event {
        float time = 0.0f;
        std::string method;
        float argument = 0.0f;
    };

    std::string name;
    float length = 1.0f;  // seconds, above zero
    ClipWrap wrap = ClipWrap::Loop;
    std::vector<Track> tracks;
    std::vector<Event> events;  // sorted by time, each within [0, length]

    bool Loops() const { return wrap == ClipWrap::Loop; }

    // The time inside the clip for a play time that has run on since the start, unwrapped.
    float LocalTime(double playTime) const;

    // A track of one key holds it, the common case for a limb a clip only keeps in place, so
    // that case is answered here without a call or a search.
    static glm::vec3 Sample(const std::vector<Vec3Key>& keys, float time) {
        return keys.size() == 1 ? keys.front().value : Interpolate(keys, time);
    }
    static glm::quat Sample(const std::vector<RotationKey>& keys, float time) {
        return keys.size() == 1 ? keys.front().value : Interpolate(keys, time);
    }

    // Works out every rotation key's arc to the next now rather than at its first sample, so that
    // sampling only reads the clip: animators on several threads sample the same clips.
    void PrepareArcs() const;

    // Calls fn(eventIndex) for every moment in [from, to) of unwrapped play time, in time order.
    // Consecutive frames cover consecutive intervals, so each moment fires exactly once per pass.
    template <class Fn>
    void ForEachEventBetween(double from, double to, Fn&& fn) const;

private:
    static glm::vec3 Interpolate(const std::vector<Vec3Key>& keys, float time);
    static glm::quat Interpolate(const std::vector<RotationKey>& keys, float time);

    // A runaway speed over a tiny clip must not stall the frame; real frames pass a few cycles.
    static constexpr int kMaxCyclesPerCall = 1000;
};

template <class Fn>
void MotionClip::ForEachEventBetween(double from, double to, Fn&& fn) const {
    if (events.empty() || !(to > from)) return;
    if (!Loops()) {
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i].time >= from && events[i].time < to) fn(i);
        }
        return;
    }
    const double cycleLength = length;
    double cycle = std::floor(from / cycleLength);
    const double lastCycle = std::floor(to / cycleLength);
    for (int guard = 0; cycle <= lastCycle && guard < kMaxCyclesPerCall; cycle += 1.0, ++guard) {
        const double cycleStart = cycle * cycleLength;
        for (size_t i = 0; i < events.size(); ++i) {
            const double moment = cycleStart + events[i].time;
            if (moment >= from && moment < to) fn(i);
        }
    }
}

}  // namespace legion
