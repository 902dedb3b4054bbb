#pragma once

// OpenGL 3.3 core on the desktop (through libepoxy), WebGL 2 (OpenGL ES 3.0) in the browser.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
