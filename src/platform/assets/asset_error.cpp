/*
 * Turns a content problem into one line of text, joining the parts that are present with ": ", and
 * escapes and shortens file text so that it can stand inside such a line.
 */
#include "platform/assets/asset_error.h"

#include <cstdio>

namespace legion {

std::string AssetError::ToString() const {
    std::string out = file;
    if (!place.empty()) {
        if (!out.empty()) out += ": ";
        out += place;
    }
    if (!out.empty()) out += ": ";
    out += message;
    return out;
}

std::string Quote(std::string_view text) {
    // Long texts are cut: a message names the value, it does not reproduce it.
    constexpr size_t kMaxShown = 120;
    std::string out = "\"";
    for (size_t i = 0; i < text.size() && i < kMaxShown; ++i) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, do not turn negative and get
        // escaped as control characters. A tab comes out as \x09.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > kMaxShown) out += "...";
    out += '"';
    return out;
}

}  // namespace legion
