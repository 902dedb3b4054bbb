#include "app/windowed_driver.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/gl_renderer.h"
#include "app/png_file.h"
#include "app/window.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/settings_store.h"

namespace legion::app {

namespace {

constexpr float kFixedFrame = 1.0f / 60.0f;

std::filesystem::path DataDir(const Options& options) {
    return options.dataDir.empty() ? SettingsStore::DefaultDataDir() : std::filesystem::path(options.dataDir);
}

bool SaveScreenshot(GlRenderer& renderer, const Window& window, const std::filesystem::path& file) {
    const int w = window.DrawableWidth(), h = window.DrawableHeight();
    const std::string error = WritePngBottomUp(file, w, h, renderer.ReadPixels(w, h));
    if (!error.empty()) {
        Log::Error("screenshot: " + error);
        return false;
    }
    Log::Info("screenshot saved to " + file.string());
    return true;
}

std::filesystem::path NextScreenshotName(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (int i = 1;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "screenshot-%03d.png", i);
        if (!std::filesystem::exists(folder / name)) return folder / name;
    }
}

}  // namespace

bool CanOpenWindow() {
    Window probe;
    return probe.Open({64, 64, false, false}).empty();
}

int RunWindowed(const Options& options) {
    Window window;
    const std::string error = window.Open({options.width, options.height, options.fullscreen, true});
    if (!error.empty()) {
        std::fprintf(stderr, "legion: %s; try: legion --headless\n", error.c_str());
        return 1;
    }
    GlRenderer renderer;
    if (const std::string glError = renderer.Init(); !glError.empty()) {
        std::fprintf(stderr, "legion: %s; try: legion --headless\n", glError.c_str());
        return 1;
    }
    Random::Shared().Seed(options.seed);
    SettingsStore settings(SettingsStore::DefaultFile(DataDir(options)));

    Engine engine;
    // A screenshot run steps like the headless game, so the same command gives the same picture.
    const bool fixedStep = !options.screenshot.empty();
    if (!fixedStep) engine.GetTime().SetClock(std::make_unique<RealClock>());

    bool running = true;
    bool focused = true;
    int frame = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    while (running) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) running = false;
            if (event.type == SDL_WINDOWEVENT) {
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused = false;
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused = true;
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) window.RefreshMetrics();
            }
            if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F12) {
                SaveScreenshot(renderer, window, NextScreenshotName(DataDir(options) / "screenshots"));
            }
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const float elapsed = static_cast<float>(static_cast<double>(now - last) / frequency);
        last = now;
        if (!focused && !fixedStep) {
            SDL_WaitEventTimeout(nullptr, 100);  // paused: no game time passes while away
            continue;
        }
        engine.Tick(fixedStep ? kFixedFrame : std::min(elapsed, 0.25f));
        renderer.Render(engine, window.DrawableWidth(), window.DrawableHeight());
        ++frame;
        if (options.frames >= 0 && frame >= options.frames) {
            running = false;
            if (fixedStep && !SaveScreenshot(renderer, window, options.screenshot)) return 1;
        }
        window.Present();
        const int target = engine.GetTime().TargetFrameRate();
        if (target > 0 && !fixedStep) {
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
            const double budget = 1.0 / target;
            if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
        }
    }
    return 0;
}

}  // namespace legion::app
