/*
 * Makes a copy of a colour with its alpha replaced.
 */
#include "game_flow/extensions.h"

namespace legion {

glm::vec4 Extensions::WithAlpha(const glm::vec4& c, float a) { return {c.r, c.g, c.b, a}; }

}  // namespace legion
