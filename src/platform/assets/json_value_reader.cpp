/*
 * Converts single JSON values into plain C++ ones, checking kind and range before anything is
 * converted. Every refusal goes to the shared sink with its place and what was found. The array
 * reads are built on the single reads and add an index to the place, so a message points at the
 * exact element.
 */
#include "platform/assets/json_value_reader.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace legion {

// The pointer leads into the object itself, so it holds only while the document lives unchanged.
// On a value that is not an object, find gives end and the result is null.
const Json* JsonValueReader::Member(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::string JsonValueReader::Described(const Json& value) {
    if (value.is_string()) return "the string " + Quote(value.get_ref<const std::string&>());
    return KindOf(value);
}

bool JsonValueReader::Bool(const Json& j, const std::string& place, bool& out) const {
    if (!j.is_boolean()) {
        sink.Add(place, "expected true or false, found " + Described(j));
        return false;
    }
    out = j.get<bool>();
    return true;
}

bool JsonValueReader::Int(const Json& j, const std::string& place, int32_t& out) const {
    constexpr int64_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int64_t highest = std::numeric_limits<int32_t>::max();
    const std::string range = "expected an integer from " + std::to_string(lowest) + " to " + std::to_string(highest);
    // The unsigned case must come first, because is_number_integer is true for unsigned values
    // too. Read as int64_t, 18446744073709551615 would turn into -1 and pass the range check
    // below.
    if (j.is_number_unsigned()) {
        const uint64_t v = j.get<uint64_t>();
        if (v > static_cast<uint64_t>(highest)) {
            sink.Add(place, range + ", found " + std::to_string(v));
            return false;
        }
        out = static_cast<int32_t>(v);
        return true;
    }
    // Only signed values get here, which from parsed text means negative ones: -2147483648 is
    // accepted and -2147483649 is refused.
    if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        if (v < lowest || v > highest) {
            sink.Add(place, range + ", found " + std::to_string(v));
            return false;
        }
        out = static_cast<int32_t>(v);
        return true;
    }
    sink.Add(place, "expected an integer, found " + (j.is_number_float() ? "a number with a fraction" : Described(j)));
    return false;
}

bool JsonValueReader::Float(const Json& j, const std::string& place, float& out) const {
    // Integers count as numbers here, so both 1 and 1.0 are accepted.
    if (!j.is_number()) {
        sink.Add(place, "expected a number, found " + Described(j));
        return false;
    }
    const double v = j.get<double>();
    // Converting a double beyond the float range is undefined, so it is refused first.
    if (!(std::fabs(v) <= static_cast<double>(FLT_MAX))) {
        sink.Add(place, "expected a number within the range of a float");
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

bool JsonValueReader::String(const Json& j, const std::string& place, std::string& out) const {
    if (!j.is_string()) {
        sink.Add(place, "expected a string, found " + KindOf(j));
        return false;
    }
    out = j.get_ref<const std::string&>();
    return true;
}

bool JsonValueReader::Floats(const Json& j, const std::string& place, int count, float* out, const char* what) const {
    // The kind is checked as well as the size, because an object with count members would have the
    // same size. The caller must provide room for count floats at out.
    if (!j.is_array() || j.size() != static_cast<size_t>(count)) {
        const std::string found = j.is_array() ? "an array of " + std::to_string(j.size()) : KindOf(j);
        sink.Add(place, "expected an array of " + std::to_string(count) + " numbers" + what + ", found " + found);
        return false;
    }
    bool ok = true;
    // Float stands before ok so that it runs even after a failure: [1, "x", null] reports both [1]
    // and [2]. Good elements are written as they are read, so callers use out only when the result
    // is true.
    for (int i = 0; i < count; ++i) ok = Float(j[static_cast<size_t>(i)], PlaceOf(place, static_cast<size_t>(i)), out[i]) && ok;
    return ok;
}

bool JsonValueReader::Bools(const Json& j, const std::string& place, int count, bool* out) const {
    if (!j.is_array() || j.size() != static_cast<size_t>(count)) {
        const std::string found = j.is_array() ? "an array of " + std::to_string(j.size()) : KindOf(j);
        sink.Add(place, "expected an array of " + std::to_string(count) + " booleans, found " + found);
        return false;
    }
    bool ok = true;
    for (int i = 0; i < count; ++i) ok = Bool(j[static_cast<size_t>(i)], PlaceOf(place, static_cast<size_t>(i)), out[i]) && ok;
    return ok;
}

bool JsonValueReader::Object(const Json& j, const std::string& place, std::initializer_list<std::string_view> allowed,
                             const char* what) const {
    if (!j.is_object()) {
        sink.Add(place, std::string("expected ") + what + ", found " + KindOf(j));
        return false;
    }
    // The result of CheckKeys is dropped on purpose: an unknown key adds an error, but the known
    // members can still be read.
    sink.CheckKeys(j, place, allowed);
    return true;
}

}  // namespace legion
