#pragma once

// Shared by the loaders' .cpp files only, like json_document.h.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/assets/json_document.h"

namespace legion {

// Reads the plain values of one content file. Each read either fills out and gives true, or
// reports what was expected at the place and gives false, leaving out as it was.
class JsonValueReader {
public:
    explicit JsonValueReader(ErrorSink& errorSink) : sink(errorSink) {}

    ErrorSink& Sink() const { return sink; }

    bool Bool(const Json& j, const std::string& place, bool& out) const;
    bool Int(const Json& j, const std::string& place, int32_t& out) const;
    bool Float(const Json& j, const std::string& place, float& out) const;
    bool String(const Json& j, const std::string& place, std::string& out) const;
    // An array of exactly count numbers; what names them in the message, e.g. " (Euler angles in degrees)".
    bool Floats(const Json& j, const std::string& place, int count, float* out, const char* what = "") const;
    bool Bools(const Json& j, const std::string& place, int count, bool* out) const;
    // An object with no keys but the allowed ones; unknown keys are reported, and still give true.
    bool Object(const Json& j, const std::string& place, std::initializer_list<std::string_view> allowed,
                const char* what) const;

    // The member, or null when the object has none.
    static const Json* Member(const Json& object, const char* key);
    // "the string \"x\"" for strings, else the kind of value.
    static std::string Described(const Json& value);

private:
    ErrorSink& sink;
};

}  // namespace legion
