#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/reflect/registry_access.h"

namespace legion {

// Authoring aid: SnapSurface drops the object onto the ground below it and, if asked, turns it
// to the surface. Level tooling calls it (legion --snap); the game never does.
class Snap : public Component {
public:
    std::vector<std::string> snapLayer{"Ground"};  // names of the layers that count as ground
    bool calcSurfaceNormal = false;
    bool keepRotX = false;
    bool keepRotY = false;
    bool keepRotZ = false;

    static constexpr float kMaxDrop = 100.0f;
    static constexpr float kLift = 0.01f;  // keeps the object out of the surface it rests on
    // The ray starts this far above the object: from a hundredth above a surface the cast
    // misses it, so an object snapped once would find nothing the second time.
    static constexpr float kHeadStart = 0.1f;

    // True when something on snapLayer lay below and the object was moved onto it.
    bool SnapSurface();

private:
    LEGION_REGISTRY_ACCESS(Snap);
};

}  // namespace legion
