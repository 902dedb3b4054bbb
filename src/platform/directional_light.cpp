/*
 * Keeps the light listed in the engine's render world only while enabled, and takes its direction
 * from its transform.
 */
#include "platform/directional_light.h"

#include "platform/engine.h"
#include "platform/render_world.h"
#include "platform/transform.h"

namespace legion {

glm::vec3 DirectionalLight::Direction() const { return GetTransform().Forward(); }

void DirectionalLight::OnEnabled() { GetEngine().Render().AddLight(*this); }

void DirectionalLight::OnDisabled() { GetEngine().Render().RemoveLight(*this); }

}  // namespace legion
