#pragma once

#include "app/options.h"

namespace legion::app {

// legion --snap SCENE: loads the scene, runs Snap.SnapSurface on every object of the file that
// carries a Snap, and writes their new positions and rotations back into the file; the rest
// of the file stays as it was. 0 when the scene loaded and the file was written (or needed nothing).
int RunSnap(const Options& options);

}  // namespace legion::app
