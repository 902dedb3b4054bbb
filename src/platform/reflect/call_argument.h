#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/core/ref.h"

namespace legion {

class SceneObject;

// The kinds of argument that a method called by name can take.
enum class ArgumentKind : uint8_t { None, Bool, Int, Float, Text, Object };

// The one argument of a call made by name: a button binding, an animation event, a wired call.
struct CallArgument {
    ArgumentKind kind = ArgumentKind::None;
    bool boolValue = false;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string text;
    Ref<SceneObject> object;

    static CallArgument Bool(bool value) {
        CallArgument a;
        a.kind = ArgumentKind::Bool;
        a.boolValue = value;
        return a;
    }
    static CallArgument Int(int32_t value) {
        CallArgument a;
        a.kind = ArgumentKind::Int;
        a.intValue = value;
        return a;
    }
    static CallArgument Float(float value) {
        CallArgument a;
        a.kind = ArgumentKind::Float;
        a.floatValue = value;
        return a;
    }
    static CallArgument Text(std::string value) {
        CallArgument a;
        a.kind = ArgumentKind::Text;
        a.text = std::move(value);
        return a;
    }
    static CallArgument Object(Ref<SceneObject> value) {
        CallArgument a;
        a.kind = ArgumentKind::Object;
        a.object = value;
        return a;
    }
};

// "nothing", "a boolean", "an integer", ... for messages about calls that do not fit.
const char* DescribeArgumentKind(ArgumentKind kind);

}  // namespace legion
