#pragma once

#include "platform/ui/graphic.h"

namespace legion {

// An invisible overlay element that only catches touches over its rectangle: it takes part
// in the overlay's pointer hit test like any graphic but has no geometry, so nothing is drawn.
class Hit_Zone : public Graphic {};

}  // namespace legion
