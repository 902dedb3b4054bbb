/*
 * A light component that is listed in the engine's render world only between OnEnabled and
 * OnDisabled, and that reads its direction from the object's transform at each call instead of
 * storing it.
 */
#include "platform/render/directional_light.h"

#include "platform/engine/engine.h"
#include "platform/reflect/registration.h"
#include "platform/render/render_world.h"
#include "platform/core/transform.h"

namespace legion {

LEGION_REGISTER_COMPONENT(DirectionalLight) {
    type.Field("color", &DirectionalLight::color);
    type.Field("intensity", &DirectionalLight::intensity);
}

glm::vec3 DirectionalLight::Direction() const { return GetTransform().Forward(); }

void DirectionalLight::OnEnabled() { GetEngine().Render().AddLight(*this); }

void DirectionalLight::OnDisabled() { GetEngine().Render().RemoveLight(*this); }

}  // namespace legion
