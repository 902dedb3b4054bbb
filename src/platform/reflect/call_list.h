#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/call_argument.h"
#include "platform/core/ref.h"

namespace legion {

class SceneObject;

// One call that content wires to a button, a press binding, a trigger zone or an animation event:
// a method of a component type on a target object, with an optional argument.
struct WiredCall {
    Ref<SceneObject> target;
    std::string component;  // registered component type name
    std::string method;     // registered method name
    CallArgument argument;
};

// A list of wired calls, serialised with the component that holds it and run by Invoke().
class CallList {
public:
    // Appends a call; false, with the reason logged, when the component type has no such method or
    // the argument does not fit it.
    bool Add(WiredCall call);
    void Clear() { calls.clear(); }

    // Runs every call in order on the first component of its type on its target. Calls whose target
    // is gone are skipped; a target without the component is reported and skipped.
    void Invoke() const;

    const std::vector<WiredCall>& Calls() const { return calls; }
    size_t Size() const { return calls.size(); }
    bool Empty() const { return calls.empty(); }

    // Why a call to this method with this kind of argument cannot be made, or empty when it can.
    static std::string Problem(std::string_view component, std::string_view method, ArgumentKind argument);

private:
    std::vector<WiredCall> calls;
};

// Calls a method by name on every component of the object whose registered type has it, switched
// off or not, with the argument when its kind fits and with nothing when the method takes nothing.
// Animation events reach their object this way. Returns the number of calls.
int CallMethodByName(SceneObject& object, std::string_view method, const CallArgument& argument);

}  // namespace legion
