/*
 * Carries one frame from call to call and lets random draws press, drag or release it. What the
 * screen shows picks the branch, and so how many numbers are drawn.
 */
#include "app/bots/random_bot.h"

#include <glm/common.hpp>

#include "app/bots/bot_screen.h"

namespace legion::app {

namespace {
// Per-frame odds: a press lasts about 1.5 s, a pause about half a second.
constexpr float releaseChance = 1.0f / 90.0f;
constexpr float pressChance = 1.0f / 30.0f;
constexpr float maxDragStep = 12.0f;  // pixels per frame
}  // namespace

RandomBot::RandomBot(uint64_t seed) : random(seed ^ 0x5DEECE66DULL) {}

PointerFrame RandomBot::Decide(Engine& engine) {
    const glm::vec2 size = BotScreen::Size(engine);
    if (BotScreen::StartScreenShows()) {
        // Flips every frame, so the taps repeat, each frame at a fresh point, until the start
        // screen goes.
        frame.down = !frame.down;
        frame.position = {random.Range(0.0f, size.x), random.Range(0.0f, size.y)};
    } else if (!BotScreen::Playing()) {
        // Lifts the finger but keeps its place, and draws nothing from the generator.
        frame.down = false;
    } else if (frame.down) {
        if (random.Value() < releaseChance) {
            frame.down = false;
        } else {
            frame.position.x += random.Range(-maxDragStep, maxDragStep);
            frame.position.y += random.Range(-maxDragStep, maxDragStep);
            // The steps add up to a random walk, which would otherwise drift off the screen.
            frame.position = glm::clamp(frame.position, glm::vec2(0.0f), size);
        }
    } else if (random.Value() < pressChance) {
        frame.down = true;
        frame.position = {random.Range(0.0f, size.x), random.Range(0.0f, size.y)};
    }
    return frame;
}

}  // namespace legion::app
