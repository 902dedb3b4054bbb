#pragma once

#include <glm/vec4.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/reflect/registry_access.h"

namespace legion {

class LineDrawing;
class Projectile;

// A fading streak behind a projectile in flight, so a volley reads from afar: the last few
// places the projectile passed, drawn as a line that thins to nothing at its tail. It only
// draws; the projectile's flight and hits are its own.
class ProjectileTrail : public Component {
public:
    glm::vec4 color{1.0f, 0.95f, 0.8f, 0.85f};
    float width = 0.09f;
    int32_t length = 8;  // frames of flight kept

protected:
    void OnFirstFrame() override;
    void OnLateFrame() override;
    void OnDestroyed() override;

private:
    LEGION_REGISTRY_ACCESS(ProjectileTrail);

    Ref<Projectile> projectile;
    Ref<LineDrawing> line;
};

}  // namespace legion
