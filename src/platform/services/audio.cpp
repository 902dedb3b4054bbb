#include "platform/services/audio.h"

#include <algorithm>
#include <string>

namespace legion {

namespace {
// Written so that NaN, which fails every comparison, comes out as silence.
float ClampUnit(float value) { return value > 0.0f ? std::min(value, 1.0f) : 0.0f; }
// A frame asks for a few sounds; a volley hitting a shield wall, for a dozen or two.
constexpr size_t kPendingFloor = 32;
}  // namespace

Audio::Audio() { pending.reserve(kPendingFloor); }

void Audio::SetVolume(float value) { volume = ClampUnit(value); }

void Audio::PlaySound(std::string_view name, float soundVolume) {
    pending.push_back({std::string(name), ClampUnit(soundVolume)});
}

void Audio::TakePendingSounds(std::vector<SoundRequest>& out) {
    out.clear();
    // Swapping hands both sides' capacity back and forth, so a steady mixer allocates nothing.
    out.swap(pending);
}

}  // namespace legion
