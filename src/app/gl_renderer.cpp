/*
 * Checks the context's version, clears the frame to a fixed colour and reads its pixels back.
 * Render resets the draw count and issues no draws.
 */
#include "app/gl_renderer.h"

#include <epoxy/gl.h>

#include "platform/engine.h"

namespace legion::app {

GlRenderer::GlRenderer() = default;
GlRenderer::~GlRenderer() = default;

std::string GlRenderer::Init() {
    // epoxy encodes the version as major * 10 + minor, so 3.3 is 33.
    if (epoxy_gl_version() < 33) return "OpenGL 3.3 is needed, this context offers " + std::to_string(epoxy_gl_version());
    return {};
}

void GlRenderer::Render(Engine& /*engine*/, int width, int height) {
    drawCalls = 0;
    glViewport(0, 0, width, height);
    glClearColor(0.55f, 0.70f, 0.85f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Alignment 1 means rows without padding, matching the vector's width * height * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace legion::app
