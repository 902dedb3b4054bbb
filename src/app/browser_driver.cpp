#include "app/browser_driver.h"

#ifdef __EMSCRIPTEN__

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "app/windowed_driver.h"
#include "game_flow/game_controller.h"
#include "legion/legion_control.h"
#include "platform/ui/canvas_group.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace legion::app {

namespace {

// The page's one game; the page's script reaches it through the calls below.
WindowedGame* pageGame = nullptr;

EM_BOOL AnimationFrame(double /*time*/, void* data) {
    auto* game = static_cast<WindowedGame*>(data);
    return game->Frame() ? EM_TRUE : EM_FALSE;
}

}  // namespace

int RunInBrowser(Options options) {
    // The canvas fills the page; the window takes its size in CSS pixels, and SDL's high-DPI
    // flag draws at the device's pixel ratio.
    double width = 0, height = 0;
    if (emscripten_get_element_css_size("#canvas", &width, &height) == EMSCRIPTEN_RESULT_SUCCESS && width > 0 && height > 0) {
        options.width = static_cast<int>(width);
        options.height = static_cast<int>(height);
    }
    pageGame = new WindowedGame(options);
    if (const std::string error = pageGame->Open(); !error.empty()) {
        std::fprintf(stderr, "legion: %s\n", error.c_str());
        return 1;
    }
    emscripten_request_animation_frame_loop(AnimationFrame, pageGame);
    return 0;
}

}  // namespace legion::app

// The browser's back gesture, as the page's script sees it.
extern "C" EMSCRIPTEN_KEEPALIVE void legion_back() {
    if (legion::app::pageGame) legion::app::pageGame->PressBack();
}

// What the page's tests read of the game: the phase, the level, whether a volley is coming, the
// legion's place and whether it marches. The text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* legion_status() {
    using legion::GameController;
    using legion::GamePhase;
    using legion::LegionControl;
    static std::string text;
    nlohmann::json status = nlohmann::json::object();
    if (const GameController* game = GameController::Instance) {
        static constexpr const char* phases[] = {"loading", "start", "playing", "result", "unloading"};
        status["phase"] = phases[static_cast<int>(game->Phase())];
        status["level"] = GameController::Level();
        // The shield over the legion: a volley is coming, lift the finger now.
        status["volley"] = game->cgShieldIndicator && game->cgShieldIndicator->alpha >= 0.95f;
    }
    if (const LegionControl* legion = LegionControl::Instance; legion && legion->mover.Get()) {
        const glm::vec3 at = legion->mover->GetTransform().Position();
        status["x"] = at.x;
        status["z"] = at.z;
        status["marching"] = legion->move;
    }
    text = status.dump();
    return text.c_str();
}

#else

namespace legion::app {

// By value as in the browser build, which changes its copy; here it is never read.
int RunInBrowser(Options /*options*/) { return 1; }  // NOLINT(performance-unnecessary-value-param)

}  // namespace legion::app

#endif
