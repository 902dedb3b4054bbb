/*
 * Runs the game in a window. Open sets up window, renderer, engine, input and sound in that order;
 * RunWindowed then calls Frame until it returns false and hands on the exit code. Each Frame takes
 * SDL events, advances the engine by one step, passes its sounds and vibration to the device,
 * draws, and decides whether the run is over. Input comes either from the device or from a bot
 * through a scripted pointer. In fixed-step runs, which end in a screenshot, game time does not
 * depend on the real clock.
 */
#include "app/windowed_driver.h"

#include "app/bots/bot.h"
#include "app/bots/pointer_feed.h"
#include "app/shot_moment.h"
#include "platform/input/scripted_input_source.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/device/audio_mixer.h"
#include "app/engine_setup.h"
#include "app/device/gl_renderer.h"
#include "app/device/png_file.h"
#include "app/device/window.h"
#include "platform/services/audio.h"
#include "platform/input/device_input_source.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/overlay.h"
#include "platform/services/vibration.h"
#include "platform/core/log.h"

namespace legion::app {

namespace {

constexpr float kFixedFrame = 1.0f / 60.0f;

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

// Takes the first free number: with 001 and 002 there it gives 003, and a gap left by a deleted
// file is filled. A folder that cannot be made is not reported here; saving the file then fails.
std::filesystem::path NextScreenshotName(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (int i = 1;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "screenshot-%03d.png", i);
        if (!std::filesystem::exists(folder / name)) return folder / name;
    }
}

// Mouse and fingers go to the pointer; fingers the system also reports as a mouse are dropped.
void FeedPointer(const SDL_Event& event, const Window& window, DeviceInputSource& device) {
    const WindowMetrics& m = window.Metrics();
    // SDL gives the mouse in window coordinates but fingers as fractions of the window from 0 to
    // 1, hence two conversions into one pointer space.
    auto mouse = [&m](int x, int y) { return glm::vec2(MousePointToPointer(static_cast<float>(x), static_cast<float>(y), m)); };
    auto finger = [&m](float x, float y) { return glm::vec2(FingerToPointer(x, y, m)); };
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                device.MouseButtonDown(mouse(event.button.x, event.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                device.MouseButtonUp(mouse(event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) device.MouseMoved(mouse(event.motion.x, event.motion.y));
            break;
        case SDL_FINGERDOWN: device.FingerDown(event.tfinger.fingerId, finger(event.tfinger.x, event.tfinger.y)); break;
        case SDL_FINGERMOTION: device.FingerMoved(event.tfinger.fingerId, finger(event.tfinger.x, event.tfinger.y)); break;
        case SDL_FINGERUP: device.FingerUp(event.tfinger.fingerId, finger(event.tfinger.x, event.tfinger.y)); break;
        case SDL_KEYDOWN:
            // Repeats are skipped so that a held key counts as one press. SDLK_AC_BACK is the back
            // button on Android.
            if (!event.key.repeat && (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK))
                device.EscapePressed();
            break;
        default: break;
    }
}

// Every WAV or Ogg Vorbis file under assets/sounds plays by its file name without the extension.
void LoadSounds(AudioMixer& mixer, const std::filesystem::path& assets) {
    const std::filesystem::path folder = assets / "sounds";
    std::error_code ec;
    // With the error code a missing folder gives an empty loop, so the game starts without sounds
    // instead of throwing. The extension must be in lower case: hit.wav loads as "hit", hit.WAV is
    // passed over.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".wav" && entry.path().extension() != ".ogg") continue;
        if (const std::string error = mixer.Load(entry.path().stem().string(), entry.path()); !error.empty()) {
            Log::Warning(error);
        }
    }
}

}  // namespace

bool CanOpenWindow() {
    Window probe;
    return probe.Open({64, 64, false, false}).empty();
}

WindowedGame::WindowedGame(const Options& options) : options(options) {}

WindowedGame::~WindowedGame() = default;

// Returns the reason the game cannot start, or an empty string. The window comes before the
// renderer because OpenGL calls need a context. Missing sound is only a warning.
std::string WindowedGame::Open() {
    if (std::string error = window.Open({options.width, options.height, options.fullscreen, true}); !error.empty()) {
        return error;
    }
    if (std::string error = renderer.Init(); !error.empty()) return error;
    ConfigureEngine(engine, options);
    if (!fixedStep) engine.GetTime().SetClock(std::make_unique<RealClock>());
    // A bot with a screenshot plays through the scripted pointer, like a headless bot run.
    if (fixedStep && !options.bot.empty()) {
        // The bot name is dereferenced unchecked, so it must already be known to parse; the same
        // holds for the shot moment below.
        bot = MakeBot(*ParseBotKind(options.bot), options.seed);
        feed = std::make_unique<PointerFeed>(engine.GetInput().UseSource<ScriptedInputSource>());
    } else {
        // With a bot device stays null, which is why PressBack and HandleEvents test it: real
        // input does not reach a bot's run.
        device = &engine.GetInput().UseSource<DeviceInputSource>();
    }
    if (!options.shotMoment.empty()) moment.emplace(*ParseShotMoment(options.shotMoment));
    engine.GetScreen().SetSize(window.DrawableWidth(), window.DrawableHeight());
    // A screenshot run is silent: it may run where no sound card exists.
    if (!fixedStep) {
        if (const std::string audioError = mixer.Open(); !audioError.empty()) Log::Warning(audioError + "; playing silently");
    }
    LoadSounds(mixer, options.assetDir);
    // Taken last, so that the time spent loading is not part of the first frame.
    last = SDL_GetPerformanceCounter();
    return {};
}

void WindowedGame::PressBack() {
    if (device) device->EscapePressed();
}

void WindowedGame::HandleEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) exitCode = 0;
        if (event.type == SDL_WINDOWEVENT) {
            const auto what = event.window.event;
            if (what == SDL_WINDOWEVENT_FOCUS_LOST || what == SDL_WINDOWEVENT_HIDDEN) focused = false;
            if ((what == SDL_WINDOWEVENT_FOCUS_GAINED || what == SDL_WINDOWEVENT_SHOWN) && !focused) {
                focused = true;
                last = SDL_GetPerformanceCounter();  // the time away is not played
            }
            // The metrics are what FeedPointer maps with, so they are renewed before later events
            // of this loop are mapped.
            if (what == SDL_WINDOWEVENT_SIZE_CHANGED) {
                window.RefreshMetrics();
                engine.GetScreen().SetSize(window.DrawableWidth(), window.DrawableHeight());
            }
        }
        if (device) FeedPointer(event, window, *device);
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F12) {
            SaveScreenshot(renderer, window, NextScreenshotName(engine.DataDir() / "screenshots"));
        }
    }
}

// Plays and draws one frame. False means the run is over, with exitCode set by then; true asks for
// another call, also when paused and nothing was played.
bool WindowedGame::Frame() {
    HandleEvents();
    if (exitCode) return false;
    const Uint64 now = SDL_GetPerformanceCounter();
    const float elapsed = static_cast<float>(static_cast<double>(now - last) / frequency);
    // Moved on before the pause test, so that paused time is dropped frame by frame and does not
    // arrive as one big step on return.
    last = now;
    if (Paused()) return true;  // no game time passes while away
    // The bot's pointer goes in before the tick, so that this frame's input is there when the
    // engine advances.
    if (bot) feed->Apply(bot->Decide(engine));
    // A live step is capped: after a two-second stall the game moves on by 0.25 s, not by 2. A
    // fixed step is 1/60 s however long the frame took.
    engine.Tick(fixedStep ? kFixedFrame : std::min(elapsed, 0.25f));
#ifndef __EMSCRIPTEN__
    // A page cannot close itself: in the browser the game plays on.
    if (engine.QuitRequested()) {
        exitCode = 0;
        return false;
    }
#endif
    mixer.SetMasterVolume(engine.GetAudio().Volume());
    engine.GetAudio().TakePendingSounds(sounds);
    for (const SoundRequest& request : sounds) mixer.Play(request.name, request.volume);
    if (const int pulse = engine.GetVibration().TakePendingPulse(); pulse > 0) VibrateDevice(pulse);
    renderer.Render(engine, window.DrawableWidth(), window.DrawableHeight());
    ++frame;
    if (moment) {
        // Looked at after the tick and the drawing, so the picture saved is of the very frame in
        // which the moment came.
        moment->Update(engine);
        if (moment->Reached()) {
            exitCode = SaveScreenshot(renderer, window, options.screenshot) ? 0 : 1;
            return false;
        }
        // With a moment awaited, the frame count is a deadline, and reaching it is a failure.
        if (frame >= options.frames) {
            Log::Error("screenshot: the moment '" + options.shotMoment + "' did not come within " +
                       std::to_string(options.frames) + " frames");
            exitCode = 1;
            return false;
        }
    } else if (options.frames >= 0 && frame >= options.frames) {
        exitCode = fixedStep && !SaveScreenshot(renderer, window, options.screenshot) ? 1 : 0;
        return false;
    }
    window.Present();
    return true;
}

// Seconds a frame should last: a target of 60 gives about 0.0167. Zero means no waiting, so
// fixed-step runs go as fast as they can.
double WindowedGame::FrameBudget() const {
    const int target = engine.GetTime().TargetFrameRate();
    return target > 0 && !fixedStep ? 1.0 / target : 0.0;
}

int RunWindowed(const Options& options) {
    WindowedGame game(options);
    if (const std::string error = game.Open(); !error.empty()) {
        std::fprintf(stderr, "legion: %s; try: legion --headless\n", error.c_str());
        return 1;
    }
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    while (true) {
        const Uint64 started = SDL_GetPerformanceCounter();
        if (!game.Frame()) break;
        if (game.Paused()) {
            // While paused the loop sleeps until an event comes or 100 ms pass. Given a null
            // pointer, SDL leaves the event in the queue for HandleEvents.
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - started) / frequency;
        // Sleeps off the rest of the budget: at a target of 30, a frame that took 10 ms waits 23
        // ms, the fraction being cut off. A frame over budget does not wait.
        if (spent < game.FrameBudget()) SDL_Delay(static_cast<Uint32>((game.FrameBudget() - spent) * 1000.0));
    }
    return game.ExitCode();
}

}  // namespace legion::app
