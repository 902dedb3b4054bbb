/*
 * Keeps a curve point's two handle offsets and places them in the world. While the style is
 * Mirrored, setting one handle overwrites the other with its negative. Under None the offsets stay
 * stored, but the effective handles, and the positions built on them, read as zero.
 */
#include "platform/bezier_point.h"

#include "platform/transform.h"

namespace legion {

void BezierPoint::SetHandleIn(const glm::vec3& offset) {
    handleIn = offset;
    if (handleStyle == BezierHandleStyle::Mirrored) handleOut = -offset;
}

void BezierPoint::SetHandleOut(const glm::vec3& offset) {
    handleOut = offset;
    if (handleStyle == BezierHandleStyle::Mirrored) handleIn = -offset;
}

void BezierPoint::SetHandleStyle(BezierHandleStyle style) {
    handleStyle = style;
    // The outgoing handle wins: the old incoming one is lost.
    if (style == BezierHandleStyle::Mirrored) handleIn = -handleOut;
}

glm::vec3 BezierPoint::Position() const { return GetTransform().Position(); }

glm::vec3 BezierPoint::Facing() const { return GetTransform().Forward(); }

glm::vec3 BezierPoint::EffectiveHandleIn() const {
    return handleStyle == BezierHandleStyle::None ? glm::vec3(0.0f) : handleIn;
}

glm::vec3 BezierPoint::EffectiveHandleOut() const {
    return handleStyle == BezierHandleStyle::None ? glm::vec3(0.0f) : handleOut;
}

glm::vec3 BezierPoint::HandleInPosition() const {
    const Transform& t = GetTransform();
    // Offsets turn with the transform but ignore its scale.
    return t.Position() + t.Rotation() * EffectiveHandleIn();
}

glm::vec3 BezierPoint::HandleOutPosition() const {
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * EffectiveHandleOut();
}

}  // namespace legion
