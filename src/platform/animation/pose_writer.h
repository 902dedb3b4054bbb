#pragma once

#include <cstring>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/transform.h"

namespace legion {

// Writes an animated local placement only when it differs from what the transform holds.
// A setter marks the transform and everything below it moved, which makes physics and
// visibility redo their work for the whole limb; a bone held still must not cost that.
// Values compare bit for bit, so a write that is skipped is one that would change nothing.
class PoseWriter {
public:
    static void Position(Transform& t, const glm::vec3& position) {
        if (!SameBits(t.LocalPosition(), position)) t.SetLocalPosition(position);
    }
    // The transform keeps its rotation normalised, so that is what the pose is compared with.
    static void Rotation(Transform& t, const glm::quat& rotation) {
        if (!SameBits(t.LocalRotation(), glm::normalize(rotation))) t.SetLocalRotation(rotation);
    }
    static void Scale(Transform& t, const glm::vec3& scale) {
        if (!SameBits(t.LocalScale(), scale)) t.SetLocalScale(scale);
    }

private:
    template <class T>
    static bool SameBits(const T& a, const T& b) {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
};

}  // namespace legion
