/*
 * Starts time on a virtual clock and keeps its scale from turning negative.
 */
#include "platform/core/time.h"

#include <algorithm>

namespace legion {

Time::Time() : clock(std::make_unique<VirtualClock>()) {}

void Time::SetTimeScale(float scale) { timeScale = std::max(0.0f, scale); }

}  // namespace legion
