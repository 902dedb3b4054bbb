/*
 * Turns JSON descriptions of motion clips and animation controllers into runtime objects. Reader
 * checks and extracts single values and passes problems to a callback; ReadClip and
 * ControllerReader build the objects on top of it. Names become indices during the load, so
 * parameters are read before layers, and a layer's states before its transitions. Two routes share
 * this code, the asset library's loaders and direct loads from a file path; they differ in where
 * problems go and how a controller gets its clips. An object can be returned along with reported
 * problems, its faulty parts left out or replaced.
 */
#include "platform/animation/animation_loader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <sstream>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/assets/asset_library.h"
#include "platform/assets/asset_load_context.h"
#include "platform/assets/asset_path.h"
#include "platform/assets/json_document.h"
#include "platform/reflect/registration.h"
#include "platform/core/transform.h"

namespace legion {

namespace fs = std::filesystem;

namespace {

using Controller = AnimationController;
using Type = ParameterKind;
using Check = ParameterTest;

// Places read like layers[0].states[2].speed; an empty place means the top level, which gets no
// leading dot.
std::string Join(const std::string& place, std::string_view key) {
    return place.empty() ? std::string(key) : place + "." + std::string(key);
}

std::string Item(const std::string& place, size_t index) { return place + "[" + std::to_string(index) + "]"; }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Where a reader's problems go: the place in the file and what was expected there.
using Report = std::function<void(const std::string& place, const std::string& what)>;

// A clip that a controller names, by its path relative to the controller's folder (already
// checked to stay inside it); null when it could not be loaded, its problems reported by the source.
using ClipSource = std::function<std::shared_ptr<const MotionClip>(const fs::path& relative)>;

// Reads the values of one file, reporting every problem with its place.
class Reader {
public:
    explicit Reader(Report reportTo) : report(std::move(reportTo)) {}

    void Error(const std::string& place, const std::string& what) { report(place, what); }

    // An object whose members are all known; unknown members are reported and skipped.
    bool Fields(const Json& value, const std::string& place, std::initializer_list<std::string_view> known) {
        // Only a non-object fails the check. An unknown member, such as a misspelt optional field,
        // is reported, but the caller reads on with the members it knows.
        if (!value.is_object()) {
            Error(place, "expected an object");
            return false;
        }
        for (const auto& member : value.items()) {
            if (std::find(known.begin(), known.end(), member.key()) == known.end()) {
                Error(Join(place, member.key()), "unknown field");
            }
        }
        return true;
    }

    // Returns a pointer into the parsed document, so it is valid only while that document lives
    // unchanged. A member written as null counts as present and fails its reader's type check
    // instead of passing as absent.
    const Json* Member(const Json& object, std::string_view key, const std::string& place, bool required) {
        const auto it = object.find(key);
        if (it != object.end()) return &*it;
        if (required) Error(Join(place, key), "missing");
        return nullptr;
    }

    // Each reader leaves out unchanged when the member is absent; false means it was reported.
    bool Float(const Json& object, std::string_view key, const std::string& place, float& out, bool required = false) {
        const Json* v = Member(object, key, place, required);
        // An absent optional member is a success with out untouched, which is how callers keep
        // their defaults; an absent required one was already reported by Member.
        if (!v) return !required;
        // NaN stands in for a non-number, so a single finiteness test turns away wrong types and
        // values that are not finite.
        const float value = v->is_number() ? v->get<float>() : std::numeric_limits<float>::quiet_NaN();
        if (!std::isfinite(value)) {
            Error(Join(place, key), "expected a number");
            return false;
        }
        out = value;
        return true;
    }

    bool Int(const Json& object, std::string_view key, const std::string& place, int& out) {
        const Json* v = Member(object, key, place, false);
        if (!v) return true;
        // The unsigned case comes first because the JSON library counts unsigned numbers as
        // integers too, and reading a very large one as int64_t would turn it negative. So
        // 3000000000 fails against 2147483647, -5 is judged by the second branch, and 1.0 is
        // refused as a floating-point number.
        const bool fits = v->is_number_unsigned()  ? v->get<uint64_t>() <= std::numeric_limits<int>::max()
                          : v->is_number_integer() ? v->get<int64_t>() >= std::numeric_limits<int>::min() &&
                                                         v->get<int64_t>() <= std::numeric_limits<int>::max()
                                                   : false;
        if (!fits) {
            Error(Join(place, key), "expected a 32-bit integer");
            return false;
        }
        out = v->get<int>();
        return true;
    }

    bool Bool(const Json& object, std::string_view key, const std::string& place, bool& out) {
        const Json* v = Member(object, key, place, false);
        if (!v) return true;
        if (!v->is_boolean()) {
            Error(Join(place, key), "expected true or false");
            return false;
        }
        out = v->get<bool>();
        return true;
    }

    bool String(const Json& object, std::string_view key, const std::string& place, std::string& out, bool required = false) {
        const Json* v = Member(object, key, place, required);
        if (!v) return !required;
        if (!v->is_string()) {
            Error(Join(place, key), "expected a text");
            return false;
        }
        out = v->get<std::string>();
        return true;
    }

    bool Vec3(const Json& object, std::string_view key, const std::string& place, glm::vec3& out) {
        // Unlike in Int or Bool, the member is required here. When a later component is bad, out
        // may already hold the earlier ones, so after a false result the value must not be used.
        const Json* v = Member(object, key, place, true);
        if (!v) return false;
        bool ok = v->is_array() && v->size() == 3;
        for (size_t i = 0; ok && i < 3; ++i) {
            ok = (*v)[i].is_number() && std::isfinite((*v)[i].get<float>());
            if (ok) out[static_cast<glm::length_t>(i)] = (*v)[i].get<float>();
        }
        if (!ok) Error(Join(place, key), "expected three numbers");
        return ok;
    }

    // [x, y, z, w] of a rotation; normalised, since exporters round their keys.
    bool Quaternion(const Json& object, std::string_view key, const std::string& place, glm::quat& out) {
        const Json* v = Member(object, key, place, true);
        if (!v) return false;
        float c[4] = {0, 0, 0, 0};
        bool ok = v->is_array() && v->size() == 4;
        for (size_t i = 0; ok && i < 4; ++i) {
            ok = (*v)[i].is_number() && std::isfinite((*v)[i].get<float>());
            if (ok) c[i] = (*v)[i].get<float>();
        }
        const float length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3]);
        // A length near zero gives no usable rotation and would make the division below blow up;
        // the isfinite test catches components whose squares overflow.
        if (!ok || !(length > 1e-6f) || !std::isfinite(length)) {
            Error(Join(place, key), "expected four numbers [x, y, z, w] of a rotation, not all zero");
            return false;
        }
        // The file lists w last while this constructor takes it first. For [0, 0, 0, 2] the length
        // is 2 and the result is the identity rotation.
        out = glm::quat(c[3] / length, c[0] / length, c[1] / length, c[2] / length);
        return true;
    }

    // The array member, or null when absent or reported.
    const Json* Array(const Json& object, std::string_view key, const std::string& place, bool required = false) {
        const Json* v = Member(object, key, place, required);
        if (!v) return nullptr;
        if (!v->is_array()) {
            Error(Join(place, key), "expected a list");
            return nullptr;
        }
        return v;
    }

private:
    Report report;
};

// Problems of a file read from a path, as "file: place: what".
Report ReportTo(const fs::path& path, std::vector<std::string>& errors) {
    // The path is copied but errors is held by reference, so the callback must not outlive the
    // vector it fills.
    return [file = path.string(), &errors](const std::string& place, const std::string& what) {
        errors.push_back(file + ": " + (place.empty() ? std::string("top level") : place) + ": " + what);
    };
}

// The parsed document, or false with the parser's own account of where it went wrong.
bool ReadDocument(const fs::path& path, Json& out, std::vector<std::string>& errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(path.string() + ": cannot be opened: " + std::strerror(errno));
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string problem;
    if (ParseJsonDocument(text.str(), out, problem)) return true;
    errors.push_back(path.string() + ": " + problem);
    return false;
}

// ---------------------------------------------------------------------------------- clips

template <class Key, class ReadValue>
void ReadKeys(const Json& track, std::string_view channel, const std::string& place, float length, Reader& r,
              std::vector<Key>& out, std::initializer_list<std::string_view> keyFields, ReadValue readValue) {
    // Reads one channel key by key: readValue fills in the value, and the time is checked here. A
    // faulty key is reported and skipped while the others are kept; an absent channel adds nothing
    // to out.
    const std::string channelPlace = Join(place, channel);
    const Json* keys = r.Array(track, channel, place);
    if (!keys) return;
    for (size_t i = 0; i < keys->size(); ++i) {
        const std::string at = Item(channelPlace, i);
        const Json& k = (*keys)[i];
        if (!r.Fields(k, at, keyFields)) continue;
        Key key;
        if (!r.Float(k, "time", at, key.time, true) || !readValue(k, at, key)) continue;
        if (key.time < 0.0f || key.time > length) {
            r.Error(Join(at, "time"), "expected a time from 0 to the clip's length");
            continue;
        }
        // Compares with the last key accepted, not the last one in the file: times 0, 0.5, 0.3,
        // 0.6 lose only 0.3. Equal times pass, so a channel can hold two keys at one moment.
        if (!out.empty() && key.time < out.back().time) {
            r.Error(Join(at, "time"), "keys must come in time order");
            continue;
        }
        out.push_back(key);
    }
}

// Needs clip.length to be set already, since key times are checked against it. The track joins the
// clip only at the end, so a rejected one leaves the clip unchanged and its path free for a later
// track.
void ReadTrack(const Json& value, const std::string& place, Reader& r, MotionClip& clip) {
    if (!r.Fields(value, place, {"path", "position", "rotation", "scale"})) return;
    MotionClip::Track track;
    if (!r.String(value, "path", place, track.path, true)) return;
    for (const MotionClip::Track& other : clip.tracks) {
        if (other.path == track.path) {
            r.Error(Join(place, "path"), "a second track for " + Quoted(track.path));
            return;
        }
    }
    auto vec3 = [&r](const Json& k, const std::string& at, MotionClip::Vec3Key& key) {
        return r.Vec3(k, "value", at, key.value);
    };
    // Hand-written clips give Euler angles; imported ones keep the exporter's quaternions, which
    // Euler angles could not carry through a turn past 90 degrees about x without a jump.
    auto rotation = [&r](const Json& k, const std::string& at, MotionClip::RotationKey& key) {
        const bool hasEuler = k.contains("euler");
        // Equal flags mean that both forms are given or neither is.
        if (hasEuler == k.contains("quaternion")) {
            r.Error(at, "expected either \"euler\" or \"quaternion\"");
            return false;
        }
        if (hasEuler) {
            glm::vec3 degrees{0.0f};
            if (!r.Vec3(k, "euler", at, degrees)) return false;
            key.value = Transform::FromEuler(degrees);
            return true;
        }
        return r.Quaternion(k, "quaternion", at, key.value);
    };
    ReadKeys(value, "position", place, clip.length, r, track.positions, {"time", "value"}, vec3);
    ReadKeys(value, "rotation", place, clip.length, r, track.rotations, {"time", "euler", "quaternion"}, rotation);
    ReadKeys(value, "scale", place, clip.length, r, track.scales, {"time", "value"}, vec3);
    // Also drops a track whose keys were all rejected, not just one that lists none.
    if (track.positions.empty() && track.rotations.empty() && track.scales.empty()) {
        r.Error(place, "a track needs at least one key");
        return;
    }
    clip.tracks.push_back(std::move(track));
}

// An event with a bad time, method or argument is dropped whole; only argument may be absent, and
// it then keeps its default. The || chain stops at the first failed read, so the fields after it
// are not checked.
void ReadEvent(const Json& value, const std::string& place, Reader& r, MotionClip& clip) {
    if (!r.Fields(value, place, {"time", "method", "argument"})) return;
    MotionClip::Event event;
    if (!r.Float(value, "time", place, event.time, true) || !r.String(value, "method", place, event.method, true) ||
        !r.Float(value, "argument", place, event.argument)) {
        return;
    }
    if (event.time < 0.0f || event.time > clip.length) {
        r.Error(Join(place, "time"), "expected a time from 0 to the clip's length");
        return;
    }
    if (event.method.empty()) {
        r.Error(Join(place, "method"), "expected the name of a method");
        return;
    }
    clip.events.push_back(std::move(event));
}

// Returns null only when the root is no object or the length is missing or unusable. Other
// problems are reported and the clip still comes back, without the faulty tracks, keys or events.
std::shared_ptr<MotionClip> ReadClip(const Json& root, const std::string& defaultName, Reader& r) {
    if (!r.Fields(root, "", {"name", "length", "wrap", "tracks", "events"})) return nullptr;
    auto clip = std::make_shared<MotionClip>();
    clip->name = defaultName;
    r.String(root, "name", "", clip->name);
    if (!r.Float(root, "length", "", clip->length, true)) return nullptr;
    if (clip->length <= 0.0f) {
        r.Error("length", "expected a duration above zero");
        return nullptr;
    }
    // An absent member leaves this text in place, so the clip loops; a member of the wrong type
    // skips the block and leaves clip->wrap at its initial value.
    std::string wrap = "loop";
    if (r.String(root, "wrap", "", wrap)) {
        if (wrap == "loop") {
            clip->wrap = ClipWrap::Loop;
        } else if (wrap == "hold") {
            clip->wrap = ClipWrap::Hold;
        } else {
            r.Error("wrap", "expected \"loop\" or \"hold\"");
        }
    }
    if (const Json* tracks = r.Array(root, "tracks", "")) {
        for (size_t i = 0; i < tracks->size(); ++i) ReadTrack((*tracks)[i], Item("tracks", i), r, *clip);
    }
    if (const Json* events = r.Array(root, "events", "")) {
        for (size_t i = 0; i < events->size(); ++i) ReadEvent((*events)[i], Item("events", i), r, *clip);
    }
    // Puts events in time order whatever their order in the file. The sort is stable, so two
    // events at 0.5 keep the order they were written in.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const MotionClip::Event& a, const MotionClip::Event& b) { return a.time < b.time; });
    return clip;
}

// Strips the two extensions of "run.clip.json".
std::string ClipNameFromFile(const fs::path& path) {
    fs::path stem = path.stem();
    // "run.clip" still has an extension and becomes "run", while "run.json" is already "run" by
    // now. No more than two are stripped: "run.fast.clip.json" gives "run.fast".
    if (stem.has_extension()) stem = stem.stem();
    return stem.string();
}

// ---------------------------------------------------------------------------------- controllers

// State of one controller load: its folder, the clips read so far, and the reader.
class ControllerReader {
public:
    ControllerReader(Report report, ClipSource clipSource) : r(std::move(report)), source(std::move(clipSource)) {}

    // Returns null when the root is no object or no usable layer remains. Otherwise the controller
    // is returned even if problems were reported, so a caller has to look at the errors as well as
    // the pointer.
    std::shared_ptr<AnimationController> Read(const Json& root, const std::string& defaultName) {
        if (!r.Fields(root, "", {"name", "parameters", "layers"})) return nullptr;
        auto controller = std::make_shared<AnimationController>();
        controller->name = defaultName;
        r.String(root, "name", "", controller->name);
        // Parameters come first because states and conditions look them up by name and store their
        // index. Those indices stay valid since accepted parameters are only appended.
        if (const Json* parameters = r.Array(root, "parameters", "")) {
            for (size_t i = 0; i < parameters->size(); ++i) {
                ReadParameter((*parameters)[i], Item("parameters", i), *controller);
            }
        }
        if (const Json* layers = r.Array(root, "layers", "", true)) {
            for (size_t i = 0; i < layers->size(); ++i) ReadLayer((*layers)[i], Item("layers", i), *controller);
        }
        if (controller->layers.empty()) {
            r.Error("layers", "expected at least one layer with a state");
            return nullptr;
        }
        return controller;
    }

private:
    // A parameter is added only when its name, type and default are all good. A rejected one is
    // unknown afterwards, so conditions and start phases that name it are reported as well.
    void ReadParameter(const Json& value, const std::string& place, AnimationController& c) {
        if (!r.Fields(value, place, {"name", "type", "default"})) return;
        Controller::Parameter p;
        std::string type;
        if (!r.String(value, "name", place, p.name, true) || !r.String(value, "type", place, type, true)) return;
        if (p.name.empty() || c.FindParameter(p.name) >= 0) {
            r.Error(Join(place, "name"), "expected a name no other parameter has");
            return;
        }
        bool ok = true;
        if (type == "float") {
            p.type = Type::Float;
            ok = r.Float(value, "default", place, p.defaultFloat);
        } else if (type == "int") {
            p.type = Type::Int;
            ok = r.Int(value, "default", place, p.defaultInt);
        } else if (type == "bool") {
            p.type = Type::Bool;
            ok = r.Bool(value, "default", place, p.defaultBool);
        } else if (type == "trigger") {
            p.type = Type::Trigger;
            if (value.contains("default")) {
                r.Error(Join(place, "default"), "a trigger starts unset and takes no default");
                ok = false;
            }
        } else {
            r.Error(Join(place, "type"), "expected \"float\", \"int\", \"bool\" or \"trigger\"");
            ok = false;
        }
        if (ok) c.parameters.push_back(std::move(p));
    }

    // States are read first so that entryState and the transitions can name any state of the
    // layer, whatever the order of members in the file. The layer is added last, so one without a
    // usable state never reaches the controller.
    void ReadLayer(const Json& value, const std::string& place, AnimationController& c) {
        if (!r.Fields(value, place, {"name", "weight", "entryState", "states", "transitions", "fromAnyState"})) {
            return;
        }
        Controller::Layer layer;
        // The number counts the layers accepted so far: after a rejected first layer, the next one
        // is still "Layer 0".
        layer.name = "Layer " + std::to_string(c.layers.size());
        r.String(value, "name", place, layer.name);
        if (r.Float(value, "weight", place, layer.weight) && (layer.weight < 0.0f || layer.weight > 1.0f)) {
            r.Error(Join(place, "weight"), "expected a weight from 0 to 1");
            // A weight out of range is reported yet the layer stays, with 1.5 pulled to 1 and -0.2
            // to 0.
            layer.weight = std::clamp(layer.weight, 0.0f, 1.0f);
        }
        if (const Json* states = r.Array(value, "states", place, true)) {
            for (size_t i = 0; i < states->size(); ++i) {
                ReadState((*states)[i], Item(Join(place, "states"), i), c, layer);
            }
        }
        if (layer.states.empty()) {
            r.Error(Join(place, "states"), "expected at least one state");
            return;
        }
        std::string entryState;
        if (r.String(value, "entryState", place, entryState) && !entryState.empty()) {
            layer.entryState = StateIndex(layer, entryState);
            // An unknown name falls back to the first state, which exists because a layer without
            // states was turned away above.
            if (layer.entryState < 0) {
                r.Error(Join(place, "entryState"), "no state named " + Quoted(entryState));
                layer.entryState = 0;
            }
        }
        if (const Json* transitions = r.Array(value, "transitions", place)) {
            for (size_t i = 0; i < transitions->size(); ++i) {
                ReadTransition((*transitions)[i], Item(Join(place, "transitions"), i), c, layer, false);
            }
        }
        if (const Json* transitions = r.Array(value, "fromAnyState", place)) {
            for (size_t i = 0; i < transitions->size(); ++i) {
                ReadTransition((*transitions)[i], Item(Join(place, "fromAnyState"), i), c, layer, true);
            }
        }
        c.layers.push_back(std::move(layer));
    }

    // Searches the layer still being built, which is not in the controller yet, so
    // AnimationController::FindState cannot reach it.
    static int StateIndex(const Controller::Layer& layer, const std::string& name) {
        for (size_t i = 0; i < layer.states.size(); ++i) {
            if (layer.states[i].name == name) return static_cast<int>(i);
        }
        return -1;
    }

    // A state is dropped only if it is no object or its name is unreadable, missing, empty or
    // taken. Faults in its other fields are reported and the state is kept with defaults or
    // corrected values, so transitions naming it still resolve.
    void ReadState(const Json& value, const std::string& place, const AnimationController& c, Controller::Layer& layer) {
        if (!r.Fields(value, place, {"name", "clip", "speed", "startPhase", "startPhaseParameter"})) return;
        Controller::State state;
        if (!r.String(value, "name", place, state.name, true)) return;
        if (state.name.empty() || StateIndex(layer, state.name) >= 0) {
            r.Error(Join(place, "name"), "expected a name no other state of the layer has");
            return;
        }
        std::string clipPath;
        // String also returns true for an absent member, so presence is tested separately;
        // otherwise a state that names no clip would be reported for a bad reference.
        if (r.String(value, "clip", place, clipPath) && value.contains("clip")) {
            state.clip = Clip(clipPath, Join(place, "clip"));
        }
        if (r.Float(value, "speed", place, state.speed) && state.speed < 0.0f) {
            r.Error(Join(place, "speed"), "expected a speed of 0 or more");
            state.speed = 0.0f;
        }
        if (r.Float(value, "startPhase", place, state.startPhase) && (state.startPhase < 0.0f || state.startPhase > 1.0f)) {
            r.Error(Join(place, "startPhase"), "expected a fraction from 0 to 1");
            state.startPhase = std::clamp(state.startPhase, 0.0f, 1.0f);
        }
        std::string phaseParameter;
        if (r.String(value, "startPhaseParameter", place, phaseParameter) && value.contains("startPhaseParameter")) {
            // Only a float parameter qualifies. Giving both phase fields is reported, and the
            // fixed startPhase stays in force with startPhaseParameter left at -1.
            const int p = c.FindParameter(phaseParameter);
            if (p < 0 || c.parameters[static_cast<size_t>(p)].type != Type::Float) {
                r.Error(Join(place, "startPhaseParameter"), "no float parameter named " + Quoted(phaseParameter));
            } else if (value.contains("startPhase")) {
                r.Error(Join(place, "startPhaseParameter"), "give either startPhase or startPhaseParameter");
            } else {
                state.startPhaseParameter = p;
            }
        }
        layer.states.push_back(std::move(state));
    }

    // Reads an entry of either list. An ordinary transition must name its source with from, while
    // one in fromAnyState has no source and may set mayRestartSameState. A field that belongs to
    // the other form is reported as unknown without ending the read.
    void ReadTransition(const Json& value, const std::string& place, const AnimationController& c, Controller::Layer& layer,
                        bool fromAnyState) {
        const bool isObject =
            fromAnyState
                ? r.Fields(value, place, {"to", "conditions", "exitTime", "duration", "startAt", "mayRestartSameState"})
                : r.Fields(value, place, {"from", "to", "conditions", "exitTime", "duration", "startAt"});
        if (!isObject) return;
        Controller::Transition t;
        int from = -1;
        if (!fromAnyState) {
            std::string fromName;
            if (!r.String(value, "from", place, fromName, true)) return;
            from = StateIndex(layer, fromName);
            if (from < 0) {
                r.Error(Join(place, "from"), "no state named " + Quoted(fromName));
                return;
            }
        }
        std::string toName;
        if (!r.String(value, "to", place, toName, true)) return;
        t.destination = StateIndex(layer, toName);
        if (t.destination < 0) {
            r.Error(Join(place, "to"), "no state named " + Quoted(toName));
            return;
        }
        // Gathers failures instead of returning at once, so that one pass can report several
        // problems of the same transition.
        bool ok = true;
        // The presence of the field is what makes the transition wait. There is no upper limit, so
        // 2.5 is accepted as well as 0.9.
        if (value.contains("exitTime")) {
            t.waitsForExitTime = true;
            ok = r.Float(value, "exitTime", place, t.exitTime) && ok;
            if (t.exitTime < 0.0f) {
                r.Error(Join(place, "exitTime"), "expected a normalised time of 0 or more");
                ok = false;
            }
        }
        if (r.Float(value, "duration", place, t.duration) && t.duration < 0.0f) {
            r.Error(Join(place, "duration"), "expected seconds, 0 or more");
            ok = false;
        }
        // 0 and 0.99 pass but 1 does not, unlike startPhase, whose range includes 1.
        if (r.Float(value, "startAt", place, t.startAt) && (t.startAt < 0.0f || t.startAt >= 1.0f)) {
            r.Error(Join(place, "startAt"), "expected a fraction from 0 up to 1");
            ok = false;
        }
        if (fromAnyState) ok = r.Bool(value, "mayRestartSameState", place, t.mayRestartSameState) && ok;
        if (const Json* conditions = r.Array(value, "conditions", place)) {
            for (size_t i = 0; i < conditions->size(); ++i) {
                // The call stands to the left of && so that it runs even when ok is already false;
                // the other way round, later conditions would go unread and their problems
                // unreported.
                ok = ReadCondition((*conditions)[i], Item(Join(place, "conditions"), i), c, t) && ok;
            }
        }
        // When ok is already false the list may be empty merely because its condition was rejected
        // and reported, so this message is held back.
        if (t.conditions.empty() && !t.waitsForExitTime && ok) {
            r.Error(place, "a transition needs conditions or an exit time, or it would be taken every frame");
            ok = false;
        }
        if (!ok) return;  // a half-read transition could fire when it never should
        // The source is not stored in the transition itself: it follows from the list that
        // receives it, the source state's own or the layer's fromAnyState. Appending keeps the
        // file's order within each list.
        if (fromAnyState) {
            layer.fromAnyState.push_back(std::move(t));
        } else {
            layer.states[static_cast<size_t>(from)].transitions.push_back(std::move(t));
        }
    }

    // Resolves the parameter first, since its type decides which tests and values are legal. A
    // false result makes the caller drop the whole transition, not just this condition.
    bool ReadCondition(const Json& value, const std::string& place, const AnimationController& c, Controller::Transition& t) {
        if (!r.Fields(value, place, {"parameter", "test", "value"})) return false;
        std::string name, testName;
        if (!r.String(value, "parameter", place, name, true) || !r.String(value, "test", place, testName, true)) {
            return false;
        }
        Controller::Condition condition;
        condition.parameter = c.FindParameter(name);
        if (condition.parameter < 0) {
            r.Error(Join(place, "parameter"), "no parameter named " + Quoted(name));
            return false;
        }
        const Type type = c.parameters[static_cast<size_t>(condition.parameter)].type;
        static const std::pair<std::string_view, Check> tests[] = {{"greater", Check::Greater}, {"less", Check::Less},
                                                                   {"equals", Check::Equals},   {"notEqual", Check::NotEqual},
                                                                   {"set", Check::Set},         {"notSet", Check::NotSet}};
        const auto found = std::find_if(std::begin(tests), std::end(tests), [&](const auto& m) { return m.first == testName; });
        if (found == std::end(tests)) {
            r.Error(Join(place, "test"), "expected greater, less, equals, notEqual, set or notSet");
            return false;
        }
        condition.test = found->second;
        const bool numeric = condition.test == Check::Greater || condition.test == Check::Less ||
                             condition.test == Check::Equals || condition.test == Check::NotEqual;
        // Matches the test to the type: an int takes the four numeric tests, a float only greater
        // and less, a bool set or notSet, and a trigger set alone.
        const bool fits = type == Type::Int     ? numeric
                          : type == Type::Float ? condition.test == Check::Greater || condition.test == Check::Less
                          : type == Type::Bool  ? !numeric
                                                : condition.test == Check::Set;
        if (!fits) {
            r.Error(Join(place, "test"), "test " + testName + " does not apply to " + Quoted(name) + ", a " + TypeName(type));
            return false;
        }
        if (numeric) {
            if (!r.Float(value, "value", place, condition.threshold, true)) return false;
            // The threshold is stored as a float even for integers, so 3 and 3.0 both pass while
            // 2.5 is refused.
            if (type == Type::Int && condition.threshold != std::floor(condition.threshold)) {
                r.Error(Join(place, "value"), "expected a whole number for integer " + Quoted(name));
                return false;
            }
        } else if (value.contains("value")) {
            r.Error(Join(place, "value"), "test " + testName + " takes no value");
            return false;
        }
        t.conditions.push_back(condition);
        return true;
    }

    static const char* TypeName(Type type) {
        switch (type) {
            case Type::Float: return "float";
            case Type::Int: return "int";
            case Type::Bool: return "bool";
            case Type::Trigger: return "trigger";
        }
        return "?";
    }

    // The clip file a state names. A clip reference is outside input that picks a file to read,
    // so it must stay inside the controller's folder: relative, and no ".." after normalising.
    std::shared_ptr<const MotionClip> Clip(const std::string& reference, const std::string& place) {
        // Normalising resolves inner steps first: "run/../walk.clip.json" becomes "walk.clip.json"
        // and passes, while "../walk.clip.json" keeps its ".." and is refused.
        const fs::path relative = fs::path(reference).lexically_normal();
        const bool escapes = std::any_of(relative.begin(), relative.end(), [](const fs::path& part) { return part == ".."; });
        if (reference.empty() || relative.has_root_path() || escapes) {
            r.Error(place, "expected a clip file relative to the controller's folder, inside it: " + Quoted(reference));
            return nullptr;
        }
        // The normalised path with forward slashes is the key, so "./run.clip.json" and
        // "run.clip.json" share one entry.
        const std::string key = relative.generic_string();
        if (const auto it = clips.find(key); it != clips.end()) return it->second;
        std::shared_ptr<const MotionClip> clip = source(relative);
        if (!clip) r.Error(place, "clip " + Quoted(reference) + " could not be loaded");
        // A failed load is stored as null too, so a broken clip named by several states is
        // requested once and reported for the first of them.
        clips.emplace(key, clip);
        return clip;
    }

    Reader r;
    ClipSource source;
    std::map<std::string, std::shared_ptr<const MotionClip>> clips;
};

// A clip asset's path from the controller's own path and the clip's path relative to its folder.
std::string ClipAssetPath(const std::string& controllerPath, const fs::path& relative) {
    // Adds no separator of its own, so the join relies on how the text from AssetFolderOf ends.
    // generic_string gives forward slashes on every platform.
    return AssetFolderOf(controllerPath) + relative.generic_string();
}

std::shared_ptr<MotionClip> LoadClipAsset(AssetLoadContext& context) {
    Json root;
    if (!ParseAssetJson(context, root)) return nullptr;
    Reader r([&context](const std::string& place, const std::string& what) { context.Error(place, what); });
    return ReadClip(root, ClipNameFromFile(context.Path()), r);
}

// Clips come through the asset library, so every controller that names a clip file shares one copy.
std::shared_ptr<AnimationController> LoadControllerAsset(AssetLoadContext& context) {
    Json root;
    if (!ParseAssetJson(context, root)) return nullptr;
    auto report = [&context](const std::string& place, const std::string& what) { context.Error(place, what); };
    auto clips = [&context](const fs::path& relative) -> std::shared_ptr<const MotionClip> {
        const std::string path = ClipAssetPath(context.Path(), relative);
        // The context's error list is handed on for the clip's own problems; if the result is
        // null, ControllerReader adds a message at the state that named the clip.
        return context.Library().Load<MotionClip>(path, context.Errors());
    };
    ControllerReader reader(report, clips);
    return reader.Read(root, ClipNameFromFile(context.Path()));
}

}  // namespace

LEGION_REGISTER_ASSET_TYPE(MotionClip, "clip", ".clip.json", LoadClipAsset);
LEGION_REGISTER_ASSET_TYPE(AnimationController, "controller", ".controller.json", LoadControllerAsset);

// Reads a fresh copy on each call, without the asset library. The asset stays empty when the
// document cannot be read or ReadClip refuses it, but errors may also be filled beside a usable
// asset, so check both.
AnimationLoadResult<MotionClip> LoadMotionClip(const fs::path& path) {
    AnimationLoadResult<MotionClip> result;
    Json root;
    if (!ReadDocument(path, root, result.errors)) return result;
    Reader r(ReportTo(path, result.errors));
    result.asset = ReadClip(root, ClipNameFromFile(path), r);
    return result;
}

AnimationLoadResult<AnimationController> LoadAnimationController(const fs::path& path) {
    AnimationLoadResult<AnimationController> result;
    Json root;
    if (!ReadDocument(path, root, result.errors)) return result;
    const fs::path folder = path.parent_path();
    // Clips are found relative to the controller's folder and shared only within this load: two
    // controllers loaded this way hold separate copies of the same clip.
    auto clips = [&folder, &result](const fs::path& relative) {
        AnimationLoadResult<MotionClip> loaded = LoadMotionClip(folder / relative);
        // Copied even when the clip did load, so that its lesser problems are not lost; each
        // message already starts with the clip file's own path.
        result.errors.insert(result.errors.end(), loaded.errors.begin(), loaded.errors.end());
        return loaded.asset;
    };
    ControllerReader reader(ReportTo(path, result.errors), clips);
    result.asset = reader.Read(root, ClipNameFromFile(path));
    return result;
}

}  // namespace legion
