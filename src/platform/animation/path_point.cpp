/*
 * Keeps a curve point's two handles consistent with its style and places them in the world. The
 * setters store offsets and maintain the mirror, the effective getters apply the None style, and
 * the world positions are built from those. Writing a handle field directly leaves the other
 * handle as it was.
 */
#include "platform/animation/path_point.h"

#include "platform/reflect/registration.h"
#include "platform/core/transform.h"

namespace legion {

LEGION_REGISTER_ENUM(PathHandleStyle) {
    type.Value("Mirrored", PathHandleStyle::Mirrored);
    type.Value("Independent", PathHandleStyle::Independent);
    type.Value("None", PathHandleStyle::None);
}

LEGION_REGISTER_COMPONENT(PathPoint) {
    type.Field("handleIn", &PathPoint::handleIn);
    type.Field("handleOut", &PathPoint::handleOut);
    type.Field("handleStyle", &PathPoint::handleStyle);
}

void PathPoint::SetHandleIn(const glm::vec3& offset) {
    handleIn = offset;
    if (handleStyle == PathHandleStyle::Mirrored) handleOut = -offset;
}

void PathPoint::SetHandleOut(const glm::vec3& offset) {
    handleOut = offset;
    if (handleStyle == PathHandleStyle::Mirrored) handleIn = -offset;
}

void PathPoint::SetHandleStyle(PathHandleStyle style) {
    handleStyle = style;
    // The outgoing handle wins, and an incoming one set independently is lost.
    if (style == PathHandleStyle::Mirrored) handleIn = -handleOut;
}

glm::vec3 PathPoint::Position() const { return GetTransform().Position(); }

glm::vec3 PathPoint::Facing() const { return GetTransform().Forward(); }

// None only hides the stored offsets, so switching back to Independent brings both handles back.
glm::vec3 PathPoint::EffectiveHandleIn() const { return handleStyle == PathHandleStyle::None ? glm::vec3(0.0f) : handleIn; }

glm::vec3 PathPoint::EffectiveHandleOut() const { return handleStyle == PathHandleStyle::None ? glm::vec3(0.0f) : handleOut; }

glm::vec3 PathPoint::HandleInPosition() const {
    const Transform& t = GetTransform();
    // A point at (1, 0, 0) turned 90 degrees about y, with handle (0, 0, 2), has it at (3, 0, 0).
    return t.Position() + t.Rotation() * EffectiveHandleIn();
}

glm::vec3 PathPoint::HandleOutPosition() const {
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * EffectiveHandleOut();
}

}  // namespace legion
