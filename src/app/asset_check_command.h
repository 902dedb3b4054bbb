#pragma once

#include "app/options.h"

namespace legion::app {

// legion --check-assets: prints every problem in the asset folder; 0 when there is none, else 1.
int RunAssetCheck(const Options& options);

}  // namespace legion::app
