#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/core/object.h"

namespace legion {

// A parameter of an animator named once and set often: the animator looks the name up on the
// first use and again only after it bound a controller since, or when the slot is used with
// another animator. Callers keep one per parameter and hand it to Animator's slot forms.
class AnimatorParameter {
public:
    explicit AnimatorParameter(std::string parameterName) : name(std::move(parameterName)) {}

    const std::string& Name() const { return name; }

private:
    friend class Animator;

    std::string name;
    Handle animator;       // whose binding the index belongs to; none yet
    uint32_t binding = 0;  // that animator's binding count at the lookup
    int index = -1;        // in its controller's parameters, or -1 when missing or of another kind
};

}  // namespace legion
