#pragma once

// Shared by the loaders' .cpp files only; the full JSON header stays in those.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "platform/assets/asset_error.h"

namespace legion {

// Objects keep their keys in file order, so errors and written files follow the file.
using Json = nlohmann::ordered_json;

// Deeper documents are refused before they are parsed, so no reader recurses without bound.
constexpr int kMaxJsonDepth = 128;

// Parses a whole document; false with the reason when it is not JSON or nests too deeply.
bool ParseJsonDocument(const std::string& text, Json& out, std::string& problem);

class AssetLoadContext;

// Parses an asset file's text; on failure reports the reason against the file and returns false.
bool ParseAssetJson(const AssetLoadContext& context, Json& out);

// "a string", "an array", ... for "expected X, found Y".
std::string KindOf(const Json& value);

// "objects[4]" + "components" -> "objects[4].components"; an empty place gives the key alone.
std::string PlaceOf(const std::string& place, std::string_view key);
std::string PlaceOf(const std::string& place, size_t index);

// Collects the errors of one file.
class ErrorSink {
public:
    ErrorSink(std::string filePath, AssetErrors& errorList) : file(std::move(filePath)), errors(errorList) {}

    void Add(const std::string& place, std::string message);
    const std::string& File() const { return file; }
    AssetErrors& Errors() { return errors; }
    size_t Count() const { return errors.size(); }

    // Reports every key of object not in allowed; true when there was none.
    bool CheckKeys(const Json& object, const std::string& place, std::initializer_list<std::string_view> allowed);

private:
    std::string file;
    AssetErrors& errors;
};

}  // namespace legion
