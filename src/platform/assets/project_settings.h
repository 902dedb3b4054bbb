#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/asset_error.h"

namespace legion {

// The project's tags, its 32 named physics layers and which layers collide, from
// assets/project_settings.json. Without the file: the tag "Untagged", the layer "Default",
// everything colliding.
class ProjectSettings {
public:
    static constexpr int kLayerCount = 32;
    static constexpr const char* kFileName = "project_settings.json";

    ProjectSettings();

    // Reads the settings file's text; problems go to errors and leave the defaults in their place.
    static ProjectSettings Parse(const std::string& text, const std::string& file, AssetErrors& errors);

    // "Untagged" first, then the file's tags.
    const std::vector<std::string>& Tags() const { return tags; }
    bool HasTag(std::string_view tag) const;

    const std::string& LayerName(int layer) const;  // empty for unnamed layers and out of range
    int LayerIndex(std::string_view name) const;    // -1 when no layer has the name
    // The layers named, as bits; unknown names add nothing.
    uint32_t LayerMask(const std::vector<std::string>& names) const;

    bool LayersCollide(int a, int b) const;
    uint32_t CollisionMask(int layer) const;  // the layers that layer collides with
    void SetLayersCollide(int a, int b, bool collide);

private:
    std::vector<std::string> tags;
    std::array<std::string, kLayerCount> layers;
    std::array<uint32_t, kLayerCount> collisions;
};

}  // namespace legion
