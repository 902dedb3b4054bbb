#include "app/device/window.h"

#include <SDL2/SDL.h>
#include "app/device/gl_api.h"

#include <cstdlib>
#include <cstring>

namespace legion::app {

Window::~Window() {
#ifndef __EMSCRIPTEN__
    if (lastFrame) glDeleteSync(static_cast<GLsync>(lastFrame));
#endif
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::NoDisplay() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return true;
    const bool headlessDriver = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
    return headlessDriver && !(asked && *asked);
}

std::string Window::Open(const Settings& settings) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive as fingers, not as a second mouse
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("no display can be opened: ") + SDL_GetError();
    if (NoDisplay()) return "no display can be opened here";
#ifdef __EMSCRIPTEN__
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);  // WebGL 2
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, width = settings.width, height = settings.height;
    SDL_Rect display{};
    if (settings.fullscreen && SDL_GetDisplayBounds(0, &display) == 0) {
        // Made as large as the display from the start: where no window manager honours the
        // fullscreen request, the window would keep its asked-for size while SDL reported the
        // display's, and the frame drawn for the display would show only in part.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
        x = display.x;
        y = display.y;
        width = display.w;
        height = display.h;
    }
    window = SDL_CreateWindow("Legion", x, y, width, height, flags);
    if (!window) return std::string("no window can be opened: ") + SDL_GetError();
    context = SDL_GL_CreateContext(window);
    if (!context) return std::string("no OpenGL context: ") + SDL_GetError();
    SDL_GL_MakeCurrent(window, context);
#ifndef __EMSCRIPTEN__
    if (settings.vsync) SDL_GL_SetSwapInterval(1);  // the browser's animation frame paces the page
#endif
    RefreshMetrics();
    return {};
}

void Window::RefreshMetrics() {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    metrics.windowWidth = w;
    metrics.windowHeight = h;
    metrics.pixelScale = w > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1.0f;
}

int Window::DrawableWidth() const {
    return static_cast<int>(static_cast<float>(metrics.windowWidth) * metrics.pixelScale + 0.5f);
}

int Window::DrawableHeight() const {
    return static_cast<int>(static_cast<float>(metrics.windowHeight) * metrics.pixelScale + 0.5f);
}

void Window::Present() {
    SDL_GL_SwapWindow(window);
    // The browser presents the frame when the animation frame returns, and WebGL cannot wait on
    // a fence at all.
#ifndef __EMSCRIPTEN__
    // At most one frame in flight: a rasteriser slower than the game must not queue frames without end.
    if (lastFrame) {
        glClientWaitSync(static_cast<GLsync>(lastFrame), GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        glDeleteSync(static_cast<GLsync>(lastFrame));
    }
    lastFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
#endif
}

}  // namespace legion::app
