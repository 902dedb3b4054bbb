// project_settings.json:
//
//   {"tags": ["Legion", "Hostage"],
//    "layers": ["Default", "TransparentFX", ..., ""],        exactly 32 names, "" for unused ones
//    "ignoredCollisions": [["Ragdoll", "Actor"], ...]}       pairs of layers that never collide
//
// Every layer collides with every other unless a pair says otherwise.

#include "platform/assets/project_settings.h"

#include <nlohmann/json.hpp>

#include "platform/assets/json_document.h"

namespace legion {

namespace {

constexpr uint32_t kAllLayers = 0xffffffffu;

// Starts from a list that already holds "Untagged" and appends to it. A bad entry is reported and
// skipped, so the good tags around it still count.
void ReadTags(const Json& list, ErrorSink& sink, std::vector<std::string>& tags) {
    if (!list.is_array()) {
        sink.Add("tags", "expected an array of strings, found " + KindOf(list));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& tag = list[i];
        const std::string place = PlaceOf("tags", i);
        // The type test has to come first: get_ref throws when the value is not a string.
        if (!tag.is_string() || tag.get_ref<const std::string&>().empty()) {
            sink.Add(place, "expected a non-empty string, found " + (tag.is_string() ? "an empty one" : KindOf(tag)));
            continue;
        }
        const std::string& name = tag.get_ref<const std::string&>();
        if (name == "Untagged") continue;  // built in; listing it changes nothing
        bool seen = false;
        // Compares with the tags accepted so far, so of two equal entries the first is kept and
        // the second reported.
        for (const std::string& t : tags) seen = seen || t == name;
        if (seen) {
            sink.Add(place, "tag " + Quote(name) + " is listed twice");
            continue;
        }
        tags.push_back(name);
    }
}

// A list of the wrong length is refused whole, since an entry's position is its layer number and a
// missing name would shift the rest. With the right length, a bad entry only loses its own name:
// layers[i] keeps what the constructor gave it.
void ReadLayers(const Json& list, ErrorSink& sink, std::array<std::string, ProjectSettings::kLayerCount>& layers) {
    if (!list.is_array() || list.size() != ProjectSettings::kLayerCount) {
        sink.Add("layers", "expected an array of 32 strings (\"\" for unused layers), found " +
                               (list.is_array() ? "an array of " + std::to_string(list.size()) : KindOf(list)));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string place = PlaceOf("layers", i);
        if (!list[i].is_string()) {
            sink.Add(place, "expected a string, found " + KindOf(list[i]));
            continue;
        }
        const std::string& name = list[i].get_ref<const std::string&>();
        if (i == 0 && name != "Default") {
            sink.Add(place, "expected \"Default\": layer 0 is the layer of everything not placed on another");
            continue;
        }
        bool seen = false;
        // Empty names are exempt because unused layers share them. Entry 0 is "Default" even when
        // the file got it wrong, so "Default" listed again at, say, index 4 is always refused.
        for (size_t j = 0; j < i; ++j) seen = seen || (!name.empty() && layers[j] == name);
        if (seen) {
            sink.Add(place, "layer name " + Quote(name) + " is used twice");
            continue;
        }
        layers[i] = name;
    }
}

}  // namespace

ProjectSettings::ProjectSettings() : tags{"Untagged"} {
    layers[0] = "Default";
    // One word per layer, with bit n standing for layer n. All bits set means each layer also
    // collides with itself.
    collisions.fill(kAllLayers);
}

// Works on top of the constructor's defaults and returns usable settings whatever goes wrong.
// Layers must be read before the collision pairs, because LayerIndex looks the pair's names up in
// settings.layers.
ProjectSettings ProjectSettings::Parse(const std::string& text, const std::string& file, AssetErrors& errors) {
    ProjectSettings settings;
    ErrorSink sink(file, errors);
    Json doc;
    std::string problem;
    if (!ParseJsonDocument(text, doc, problem)) {
        sink.Add("", problem);
        return settings;
    }
    if (!doc.is_object()) {
        sink.Add("", "expected an object with tags, layers and ignoredCollisions, found " + KindOf(doc));
        return settings;
    }
    sink.CheckKeys(doc, "", {"tags", "layers", "ignoredCollisions"});
    // The contains test matters: doc is not const, so indexing it with an absent key would insert
    // a null there.
    if (doc.contains("tags")) ReadTags(doc["tags"], sink, settings.tags);
    if (doc.contains("layers")) {
        ReadLayers(doc["layers"], sink, settings.layers);
    } else {
        sink.Add("", "missing \"layers\"");
    }
    // Leaving out the pairs or the tags is no error, unlike leaving out the layers.
    if (!doc.contains("ignoredCollisions")) return settings;
    const Json& pairs = doc["ignoredCollisions"];
    if (!pairs.is_array()) {
        sink.Add("ignoredCollisions", "expected an array of layer name pairs, found " + KindOf(pairs));
        return settings;
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
        const Json& pair = pairs[i];
        const std::string place = PlaceOf("ignoredCollisions", i);
        // The size is tested before pair[0] and pair[1] are touched, since indexing a const array
        // past its end is undefined.
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
            sink.Add(place, "expected a pair of layer names like [\"Ragdoll\", \"Actor\"], found " + KindOf(pair));
            continue;
        }
        const int a = settings.LayerIndex(pair[0].get_ref<const std::string&>());
        const int b = settings.LayerIndex(pair[1].get_ref<const std::string&>());
        // LayerIndex gives -1 for an empty name too. When both names are unknown only the first is
        // quoted.
        if (a < 0 || b < 0) {
            sink.Add(place, "expected names of layers listed in \"layers\", found " +
                                Quote(pair[a < 0 ? 0 : 1].get_ref<const std::string&>()));
            continue;
        }
        settings.SetLayersCollide(a, b, false);
    }
    return settings;
}

bool ProjectSettings::HasTag(std::string_view tag) const {
    for (const std::string& t : tags) {
        if (t == tag) return true;
    }
    return false;
}

const std::string& ProjectSettings::LayerName(int layer) const {
    // Returned by reference, so it has to outlive the call.
    static const std::string none;
    return layer >= 0 && layer < kLayerCount ? layers[static_cast<size_t>(layer)] : none;
}

int ProjectSettings::LayerIndex(std::string_view name) const {
    // Unused layers hold "", so without this test an empty name would match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i) {
        if (layers[static_cast<size_t>(i)] == name) return i;
    }
    return -1;
}

// Sets bit i for layer i: names of layers 0 and 3 give 1 | 8 = 9. Repeated names change nothing.
uint32_t ProjectSettings::LayerMask(const std::vector<std::string>& names) const {
    uint32_t mask = 0;
    for (const std::string& n : names) {
        const int i = LayerIndex(n);
        if (i >= 0) mask |= 1u << i;
    }
    return mask;
}

bool ProjectSettings::LayersCollide(int a, int b) const {
    // Besides guarding the array, this keeps the shift below 32, past which it would be undefined.
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
    return (collisions[static_cast<size_t>(a)] >> b) & 1u;
}

uint32_t ProjectSettings::CollisionMask(int layer) const {
    return layer >= 0 && layer < kLayerCount ? collisions[static_cast<size_t>(layer)] : 0u;
}

// Keeps the table symmetric by changing both rows, so LayersCollide(a, b) and LayersCollide(b, a)
// agree. Turning off 2 and 5 clears bit 5 (32) in row 2 and bit 2 (4) in row 5. When a equals b,
// both statements change the same bit, which is harmless. Out of range layers are ignored.
void ProjectSettings::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
    const uint32_t bitA = 1u << a;
    const uint32_t bitB = 1u << b;
    if (collide) {
        collisions[static_cast<size_t>(a)] |= bitB;
        collisions[static_cast<size_t>(b)] |= bitA;
    } else {
        collisions[static_cast<size_t>(a)] &= ~bitB;
        collisions[static_cast<size_t>(b)] &= ~bitA;
    }
}

}  // namespace legion
