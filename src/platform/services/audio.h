#pragma once

#include <string_view>
#include <vector>

#include "platform/services/sound_request.h"

namespace legion {

// The global volume and the sounds asked for since the mixer last looked. The window's mixer
// applies the volume to everything it plays and drains the requests every frame; without a
// mixer (a headless run) the requests simply accumulate, so tests can read what was asked for.
class Audio {
public:
    Audio();

    float Volume() const { return volume; }
    void SetVolume(float value);  // clamped to [0, 1]

    void PlaySound(std::string_view name, float soundVolume = 1.0f);

    const std::vector<SoundRequest>& PendingSounds() const { return pending; }
    // Moves the pending requests into out (which is cleared first) and starts a new list.
    void TakePendingSounds(std::vector<SoundRequest>& out);
    void ClearPendingSounds() { pending.clear(); }

private:
    float volume = 1.0f;
    std::vector<SoundRequest> pending;
};

}  // namespace legion
