#pragma once

#include "platform/reflect/call_list.h"
#include "platform/core/component.h"

namespace legion {

// Passes one call on to a list of wired calls, so that a single button, animation event or trigger
// zone can set off several things that the content wires up.
class CallRelay : public Component {
public:
    CallList calls;
    bool once = false;  // pass on only the first call

    void Fire();

private:
    bool fired = false;
};

}  // namespace legion
