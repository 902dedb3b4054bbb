#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace legion {

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

// The 32 physics layers by name, and which pairs of them collide. The project settings fill
// it at start; layer 0 is "Default" and every pair collides until told otherwise. Physics
// reads the matrix before every step.
class PhysicsLayers {
public:
    static constexpr int kCount = 32;

    PhysicsLayers();

    // False for a layer outside 0..31. An empty name leaves the layer unnamed.
    bool SetLayerName(int layer, std::string_view name);
    // The layer's name; empty for an unnamed layer or one out of range.
    const std::string& LayerToName(int layer) const;
    // The lowest layer with this name, or -1 when none has it.
    int NameToLayer(std::string_view name) const;

    // The matrix is symmetric: a with b is b with a. Layers out of range are ignored.
    void SetCollision(int a, int b, bool collide);
    bool Collides(int a, int b) const;
    // The layers that collide with this one, one bit each.
    uint32_t CollisionMask(int layer) const;

    // One bit per named layer; names that no layer has add nothing.
    uint32_t MaskOf(std::initializer_list<std::string_view> layerNames) const;
    uint32_t MaskOf(std::span<const std::string> layerNames) const;

    // Bumped whenever the matrix changes.
    uint64_t Version() const { return version; }

private:
    static bool InRange(int layer) { return layer >= 0 && layer < kCount; }

    std::array<std::string, kCount> names;
    std::array<uint32_t, kCount> masks;
    uint64_t version = 0;
};

}  // namespace legion
