#pragma once

#include <glm/vec3.hpp>

#include "platform/core/component.h"

namespace legion {

// Mirrored: the incoming handle is the negated outgoing one. Independent: each is its own.
// None: the point has no handles and curves meet it straight.
enum class PathHandleStyle { Mirrored, Independent, None };

// One point of a BezierPath, on a child object of the path's object. The point's transform
// gives its world position and facing; the handles are offsets in its own frame (rotation
// only, so a handle's length is a world distance).
class PathPoint : public Component {
public:
    glm::vec3 handleIn{0.0f};
    glm::vec3 handleOut{0.0f};
    PathHandleStyle handleStyle = PathHandleStyle::Mirrored;

    // Setting one handle of a mirrored point sets the other to its negation.
    void SetHandleIn(const glm::vec3& offset);
    void SetHandleOut(const glm::vec3& offset);
    // Switching to mirrored mirrors the incoming handle from the outgoing one.
    void SetHandleStyle(PathHandleStyle style);

    glm::vec3 Position() const;
    glm::vec3 Facing() const;
    // The handles in world space; a point whose style is none has both on itself.
    glm::vec3 HandleInPosition() const;
    glm::vec3 HandleOutPosition() const;
    glm::vec3 EffectiveHandleIn() const;  // the offset that shapes the curve
    glm::vec3 EffectiveHandleOut() const;
};

}  // namespace legion
