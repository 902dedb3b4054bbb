/*
 * Compares each frame with the last one applied and sends at most one event: a press, a move while
 * held, or a release.
 */
#include "app/bots/pointer_feed.h"

#include "platform/input/scripted_input_source.h"

namespace legion::app {

void PointerFeed::Apply(const PointerFrame& frame) {
    if (frame.down && !last.down) {
        source.PointerDown(frame.position);
    } else if (frame.down && frame.position != last.position) {
        source.PointerMove(frame.position);
    } else if (!frame.down && last.down) {
        source.PointerUp();
    }
    last = frame;
}

}  // namespace legion::app
