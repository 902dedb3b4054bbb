#pragma once

#include "app/options.h"

namespace legion::app {

// legion --write-textures: writes every generated picture under the asset folder; 0 when all were written.
int RunWriteTextures(const Options& options);

}  // namespace legion::app
