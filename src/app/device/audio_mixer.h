#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace legion::app {

// Plays short one-shot sounds from WAV or Ogg Vorbis files on the audio device, each at its own volume,
// all under the global listener volume. The device thread only mixes; loading happens here.
class AudioMixer {
public:
    AudioMixer();
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Opens the default device. Returns an empty text on success, else why not; the game
    // plays on silently without a device.
    std::string Open();
    bool IsOpen() const;

    // Loads a WAV, or an Ogg Vorbis file (by its .ogg extension), under a name. Returns an empty text on success, else what was
    // wrong.
    std::string Load(const std::string& name, const std::filesystem::path& file);
    bool Has(const std::string& name) const;

    void Play(const std::string& name, float volume);
    void SetMasterVolume(float volume);  // 0 to 1
    int Playing() const;                 // voices still sounding

    // Mixes frames of interleaved stereo float samples; the device callback calls it, and
    // tests call it directly without a device.
    void Mix(float* out, int frames);

    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace legion::app
