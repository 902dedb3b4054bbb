#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace legion {

// One problem found in content: the file (a path under the asset folder), the place inside it
// (e.g. "objects[4].components[0].life", empty for the file as a whole) and what was expected.
struct AssetError {
    std::string file;
    std::string place;
    std::string message;

    std::string ToString() const;  // "file: place: message", leaving out what is empty
    bool operator==(const AssetError&) const = default;
};

using AssetErrors = std::vector<AssetError>;

// Text from a file, quoted for a message: control characters and NUL are escaped, so a hostile
// name cannot break the line it is reported on.
std::string Quote(std::string_view text);

}  // namespace legion
