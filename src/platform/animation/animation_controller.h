#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/motion_clip.h"

namespace legion {

enum class ParameterKind { Float, Int, Bool, Trigger };

// Greater and Less compare numbers; Equals and NotEqual integers; Set holds for a set trigger
// or a true bool, NotSet for a false bool.
enum class ParameterTest { Greater, Less, Equals, NotEqual, Set, NotSet };

// A state machine per layer over named parameters, shared by every animator that plays it.
// It is immutable once loaded; animators keep their own parameter values and play positions.
// Indices (parameter, destination state, entry state) are resolved by the loader.
class AnimationController {
public:
    struct Parameter {
        std::string name;
        ParameterKind type = ParameterKind::Float;
        float defaultFloat = 0.0f;
        int defaultInt = 0;
        bool defaultBool = false;
    };
    struct Condition {
        int parameter = -1;
        ParameterTest test = ParameterTest::Set;
        float threshold = 0.0f;
    };
    struct Transition {
        int destination = -1;  // a state of the same layer
        std::vector<Condition> conditions;
        bool waitsForExitTime = false;
        float exitTime = 1.0f;             // normalised time of the source state
        float duration = 0.0f;             // seconds of cross-fade
        float startAt = 0.0f;              // normalised time the destination starts at
        bool mayRestartSameState = false;  // in fromAnyState only
    };
    struct State {
        std::string name;
        std::shared_ptr<const MotionClip> clip;  // may be empty: the state moves nothing
        float speed = 1.0f;
        // Where in its cycle the state starts when entered: a fixed fraction, or a float parameter.
        float startPhase = 0.0f;
        int startPhaseParameter = -1;
        std::vector<Transition> transitions;
    };
    struct Layer {
        std::string name;
        float weight = 1.0f;  // the base layer always counts fully
        int entryState = 0;
        std::vector<State> states;
        std::vector<Transition> fromAnyState;  // checked before the current state's own
    };

    std::string name;
    std::vector<Parameter> parameters;
    std::vector<Layer> layers;

    int FindParameter(const std::string& parameterName) const;     // -1 when absent
    int FindState(int layer, const std::string& stateName) const;  // -1 when absent
    int FindLayer(const std::string& layerName) const;             // -1 when absent
};

}  // namespace legion
