#pragma once

#include "platform/ui/graphic.h"

namespace legion {

// Draws nothing, but catches the pointer over its rectangle: an invisible hit zone.
class TouchArea : public Graphic {};

}  // namespace legion
