/*
 * Holds the registration slot, null until a target sets it.
 */
#include "ranged/volley_target.h"

namespace legion {

VolleyTarget* VolleyTarget::Instance = nullptr;

}  // namespace legion
