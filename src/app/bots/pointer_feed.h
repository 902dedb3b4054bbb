#pragma once

#include "app/bots/pointer_frame.h"

namespace legion {
class ScriptedInputSource;
}

namespace legion::app {

// Turns one pointer frame after another into the scripted source's press, move and release, so
// that a bot's run and its replay send the game exactly the same events.
class PointerFeed {
public:
    explicit PointerFeed(ScriptedInputSource& source) : source(source) {}

    void Apply(const PointerFrame& frame);
    const PointerFrame& Last() const { return last; }

private:
    ScriptedInputSource& source;
    PointerFrame last;
};

}  // namespace legion::app
