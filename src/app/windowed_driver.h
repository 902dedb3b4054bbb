#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/device/audio_mixer.h"
#include "app/bots/bot.h"
#include "app/device/gl_renderer.h"
#include "app/options.h"
#include "app/bots/pointer_feed.h"
#include "app/shot_moment.h"
#include "app/device/window.h"
#include "platform/engine/engine.h"
#include "platform/services/sound_request.h"

namespace legion {
class DeviceInputSource;
}

namespace legion::app {

// The game in a window, one frame at a time: the desktop's loop and the browser's animation
// frame both call Frame. Real clock and pointer from the mouse or the first finger; a screenshot
// run steps a fixed 1/60 s instead.
class WindowedGame {
public:
    explicit WindowedGame(const Options& options);
    ~WindowedGame();
    WindowedGame(const WindowedGame&) = delete;
    WindowedGame& operator=(const WindowedGame&) = delete;

    // Opens the window and sets the game up; returns why it could not, or an empty text.
    std::string Open();
    // Handles the events since the last call and, unless paused, plays and draws one frame.
    // False once the game is over; ExitCode then says how it ended.
    bool Frame();
    int ExitCode() const { return exitCode.value_or(0); }
    // Away from the window (focus lost, tab hidden): no game time passes.
    bool Paused() const { return !focused && !fixedStep; }
    // Seconds a frame may take at the game's target rate; 0 when frames are not paced.
    double FrameBudget() const;
    // The back key of the device or the browser's back gesture.
    void PressBack();
    Engine& GetEngine() { return engine; }

private:
    void HandleEvents();

    Options options;
    const bool fixedStep = !options.screenshot.empty();
    Window window;
    GlRenderer renderer;
    Engine engine;
    std::unique_ptr<Bot> bot;
    std::unique_ptr<PointerFeed> feed;
    DeviceInputSource* device = nullptr;
    std::optional<ShotMomentWatch> moment;
    AudioMixer mixer;
    std::vector<SoundRequest> sounds;
    bool focused = true;
    int frame = 0;
    Uint64 last = 0;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    std::optional<int> exitCode;
};

// Plays in a window until it is closed. Returns the process exit code.
int RunWindowed(const Options& options);

// True when a window with an OpenGL context can be opened here.
bool CanOpenWindow();

}  // namespace legion::app
