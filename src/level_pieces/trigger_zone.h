#pragma once

#include <string>

#include "platform/reflect/call_list.h"
#include "platform/core/component.h"
#include "platform/reflect/registry_access.h"

namespace legion {

class Collider;

// Runs its wired calls when a collider with the given tag enters its trigger: the first time
// only, or every time.
class TriggerZone : public Component {
public:
    std::string tag;  // empty: never fires
    bool once = true;
    CallList OnTrigEnter;
    bool trigerred = false;

protected:
    void OnTriggerEntered(Collider& other) override;

private:
    LEGION_REGISTRY_ACCESS(TriggerZone);
};

}  // namespace legion
