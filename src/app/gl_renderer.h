#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace legion {
class Engine;
}

namespace legion::app {

// Draws the engine's scenes and overlay with OpenGL 3.3 core, keeping to what OpenGL ES 3.0
// also accepts. It only reads the engine's drawing data; nothing in the game draws.
class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current context. Returns an empty text on success, else what failed.
    std::string Init();
    void Render(Engine& engine, int width, int height);

    // The last frame's pixels, RGBA rows bottom-up.
    std::vector<uint8_t> ReadPixels(int width, int height) const;

    int DrawCalls() const { return drawCalls; }

private:
    int drawCalls = 0;
};

}  // namespace legion::app
