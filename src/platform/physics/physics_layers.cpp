/*
 * Keeps a name and a collision mask for each of 32 layers and answers lookups from these two
 * tables. Layer numbers are checked before they index or shift, so one out of range gets a neutral
 * answer. Masks built from names go through the same linear name search as single lookups.
 */
#include "platform/physics/physics_layers.h"

namespace legion {

namespace {
// LayerToName returns a reference, so its empty answer needs storage that outlives the call.
const std::string kNoName;
}  // namespace

PhysicsLayers::PhysicsLayers() {
    names[0] = "Default";
    masks.fill(kAllLayers);
}

bool PhysicsLayers::SetLayerName(int layer, std::string_view name) {
    if (!InRange(layer)) return false;
    names[static_cast<size_t>(layer)] = std::string(name);
    return true;
}

const std::string& PhysicsLayers::LayerToName(int layer) const {
    return InRange(layer) ? names[static_cast<size_t>(layer)] : kNoName;
}

int PhysicsLayers::NameToLayer(std::string_view name) const {
    // Unnamed layers hold an empty string, so an empty name would otherwise match the first of
    // them.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i) {
        if (names[static_cast<size_t>(i)] == name) return i;
    }
    return -1;
}

void PhysicsLayers::SetCollision(int a, int b, bool collide) {
    if (!InRange(a) || !InRange(b)) return;
    const uint32_t bitA = 1u << a;
    const uint32_t bitB = 1u << b;
    uint32_t& maskA = masks[static_cast<size_t>(a)];
    uint32_t& maskB = masks[static_cast<size_t>(b)];
    const uint32_t oldA = maskA;
    const uint32_t oldB = maskB;
    // Both masks change together to keep the matrix symmetric: switching off 3 with 5 clears bit 5
    // in mask 3 and bit 3 in mask 5. When a equals b, both references name one mask and the second
    // write repeats the first.
    maskA = collide ? (maskA | bitB) : (maskA & ~bitB);
    maskB = collide ? (maskB | bitA) : (maskB & ~bitA);
    if (maskA != oldA || maskB != oldB) ++version;
}

bool PhysicsLayers::Collides(int a, int b) const {
    if (!InRange(a) || !InRange(b)) return false;
    return (masks[static_cast<size_t>(a)] >> b) & 1u;
}

uint32_t PhysicsLayers::CollisionMask(int layer) const { return InRange(layer) ? masks[static_cast<size_t>(layer)] : 0u; }

uint32_t PhysicsLayers::MaskOf(std::initializer_list<std::string_view> layerNames) const {
    uint32_t mask = 0;
    for (std::string_view name : layerNames) {
        const int layer = NameToLayer(name);
        if (layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

uint32_t PhysicsLayers::MaskOf(std::span<const std::string> layerNames) const {
    uint32_t mask = 0;
    for (const std::string& name : layerNames) {
        const int layer = NameToLayer(name);
        if (layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

}  // namespace legion
