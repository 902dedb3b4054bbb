#pragma once

#include <optional>

#include <glm/vec2.hpp>

namespace legion {
class Engine;
}

namespace legion::app {

// What every bot needs to know of the screen and the level cycle.
class BotScreen {
public:
    BotScreen() = delete;

    static glm::vec2 Size(Engine& engine);
    static glm::vec2 Centre(Engine& engine);
    // Lower third, middle: where a thumb rests.
    static glm::vec2 ThumbRest(Engine& engine);
    static bool StartScreenShows();
    static bool Playing();
    // Where the end screen's button is, while it shows.
    static std::optional<glm::vec2> EndButton();
};

}  // namespace legion::app
