/*
 * Turns text into a JSON document and words the messages for what is wrong in it. Text is measured
 * for nesting before the parser sees it, and either failure comes back as a reason, which
 * ParseAssetJson passes to the load context. Code that walks the document afterwards builds a
 * place string as it descends and adds its errors to a list that the sink holds only by reference.
 */
#include "platform/assets/json_document.h"

#include <nlohmann/json.hpp>

#include "platform/assets/asset_load_context.h"

namespace legion {

namespace {

// Counts brackets outside strings, so a document of a million '[' is refused without recursion.
int NestingDepth(const std::string& text) {
    // The text {"a":[1,"["]} gives 2: the brace and the first bracket count, while the one inside
    // the string is skipped.
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // A backslash covers exactly one following character. In "\\" the second backslash
            // clears the flag, so the quote after it still ends the string.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            // Stops at the first bracket past the limit, so the result is then 129 however deep
            // the rest goes.
            if (deepest > kMaxJsonDepth) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

bool ParseAssetJson(const AssetLoadContext& context, Json& out) {
    std::string problem;
    if (ParseJsonDocument(context.Text(), out, problem)) return true;
    context.Error("", problem);
    return false;
}

bool ParseJsonDocument(const std::string& text, Json& out, std::string& problem) {
    if (NestingDepth(text) > kMaxJsonDepth) {
        problem = "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }
    try {
        // The assignment happens only once parse has returned, so a document that throws leaves
        // out as it was.
        out = Json::parse(text);
    } catch (const Json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." without the tag.
        std::string what = e.what();
        const size_t tagEnd = what.find("] ");
        if (what.rfind("[json.exception", 0) == 0 && tagEnd != std::string::npos) what = what.substr(tagEnd + 2);
        problem = "invalid JSON: " + what;
        return false;
    }
    return true;
}

std::string KindOf(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "a value of another kind";
    }
}

std::string PlaceOf(const std::string& place, std::string_view key) {
    if (place.empty()) return std::string(key);
    std::string out = place;
    out += '.';
    out += key;
    return out;
}

std::string PlaceOf(const std::string& place, size_t index) { return place + "[" + std::to_string(index) + "]"; }

// Stamps the sink's file on the error, so callers pass only the place inside that file.
void ErrorSink::Add(const std::string& place, std::string message) { errors.push_back({file, place, std::move(message)}); }

bool ErrorSink::CheckKeys(const Json& object, const std::string& place, std::initializer_list<std::string_view> allowed) {
    bool clean = true;
    for (const auto& item : object.items()) {
        bool known = false;
        for (std::string_view a : allowed) known = known || item.key() == a;
        if (known) continue;
        std::string expected;
        for (std::string_view a : allowed) {
            if (!expected.empty()) expected += ", ";
            expected += a;
        }
        // A key from a hostile file is quoted, never pasted raw into the place.
        Add(place, "unknown key " + Quote(item.key()) + "; expected one of " + expected);
        // The loop goes on after a bad key, so one pass reports them all.
        clean = false;
    }
    return clean;
}

}  // namespace legion
