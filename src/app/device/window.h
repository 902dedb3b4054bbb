#pragma once

#include <string>

#include "app/device/pointer_mapping.h"

struct SDL_Window;

namespace legion::app {

// The game's portrait window with an OpenGL 3.3 core context.
class Window {
public:
    struct Settings {
        int width = 540;
        int height = 960;
        bool fullscreen = false;
        bool vsync = true;
    };

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Returns an empty text on success, else one line saying why no window could be opened.
    std::string Open(const Settings& settings);
    bool IsOpen() const { return window != nullptr; }

    // Window size in points, drawable size in pixels and their ratio, read after every resize.
    const WindowMetrics& Metrics() const { return metrics; }
    int DrawableWidth() const;
    int DrawableHeight() const;
    void RefreshMetrics();

    void Present();
    SDL_Window* Handle() const { return window; }

    // True where SDL found no real display and fell back to a headless video driver
    // without being asked to.
    static bool NoDisplay();

private:
    SDL_Window* window = nullptr;
    void* context = nullptr;
    [[maybe_unused]] void* lastFrame = nullptr;  // fence after the last presented frame (the desktop only)
    WindowMetrics metrics;
};

}  // namespace legion::app
