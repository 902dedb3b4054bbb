/*
 * Loads sound files into interleaved stereo floats at one fixed rate, so that mixing is only
 * adding and scaling. Load decodes a file and stores it by name, Play adds a voice that points
 * into the stored samples, and Mix moves every voice forward and drops the finished ones. The
 * caller's thread and the device thread share the voices, sounds and master volume under one
 * mutex. Open is needed only to be heard; the other calls work without a device.
 */
#include "app/device/audio_mixer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/assets/ogg_decoder.h"
#include "platform/assets/wav_format.h"
#include "platform/core/whole_file.h"

namespace legion::app {

namespace {
constexpr size_t kMaxVoices = 32;  // beyond this the oldest voice gives way
}

struct AudioMixer::State {
    struct Voice {
        // Borrowed from the sounds map, whose entries stay in place when others are added.
        const std::vector<float>* samples = nullptr;
        // Counts single floats, not stereo frames.
        size_t position = 0;
        float volume = 1.0f;
    };

    mutable std::mutex mutex;  // guards voices and master against the device thread
    std::map<std::string, std::vector<float>> sounds;
    std::vector<Voice> voices;
    float master = 1.0f;
    SDL_AudioDeviceID device = 0;
};

// Play never lets the list grow past this size, so adding a voice does not reallocate while the
// lock is held.
AudioMixer::AudioMixer() : state(std::make_unique<State>()) { state->voices.reserve(kMaxVoices); }

AudioMixer::~AudioMixer() {
    // Closing the device ends its callbacks, which must happen before the state they use is
    // destroyed.
    if (state->device) SDL_CloseAudioDevice(state->device);
}

std::string AudioMixer::Open() {
    // Opening again while a device is open does nothing and counts as success.
    if (state->device) return {};
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return std::string("no audio: ") + SDL_GetError();
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    // In frames: 512 at 44100 Hz is about 12 ms of sound for each callback.
    want.samples = 512;
    // The callback keeps this address, so the mixer must stay where it is while the device is
    // open.
    want.userdata = this;
    want.callback = [](void* self, Uint8* stream, int bytes) {
        // Bytes to stereo frames: 4096 bytes / (4 * 2) = 512 frames.
        static_cast<AudioMixer*>(self)->Mix(reinterpret_cast<float*>(stream),
                                            bytes / static_cast<int>(sizeof(float) * kChannels));
    };
    SDL_AudioSpec got{};
    // The zero for allowed changes makes SDL convert to the device's own format, so Mix can count
    // on stereo floats at kRate.
    state->device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (!state->device) return std::string("no audio device: ") + SDL_GetError();
    // SDL opens a device paused; no callback runs until this.
    SDL_PauseAudioDevice(state->device, 0);
    return {};
}

bool AudioMixer::IsOpen() const { return state->device != 0; }

namespace {

// Samples in the mixer's own format: interleaved stereo floats at its rate.
std::string Convert(const std::filesystem::path& file, SDL_AudioFormat format, int channels, int rate, const Uint8* buffer,
                    Uint32 length, std::vector<float>& samples) {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), rate, AUDIO_F32SYS, AudioMixer::kChannels,
                          AudioMixer::kRate) < 0) {
        return file.string() + ": cannot convert its sample format (" + SDL_GetError() + ")";
    }
    // SDL converts in place, and the data may grow on the way by up to len_mult times, so the
    // buffer is sized for that rather than for the input.
    std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(1, cvt.len_mult)));
    std::copy(buffer, buffer + length, work.begin());
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        return file.string() + ": conversion failed (" + SDL_GetError() + ")";
    }
    // When the source already has the mixer's format, nothing is converted and len_cvt does not
    // apply; the input length stands.
    const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    samples.resize(bytes / sizeof(float));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    return {};
}

// WAV through SDL's reader. The header is checked before SDL sees the file: it would make buffers
// as large as the header claims, and convert whatever rate it names.
std::string ReadWav(const std::filesystem::path& file, std::vector<float>& samples) {
    const WholeFile read = ReadWholeFile(file, WavFormat::maxFileBytes);
    if (!read.present) return file.string() + ": not a readable WAV file (there is no such file)";
    if (!read.problem.empty()) return file.string() + ": not a readable WAV file (it " + read.problem + ")";
    WavFormat format;
    if (const std::optional<std::string> problem = WavFormat::Check(read.text, format)) {
        return file.string() + ": not a usable WAV file (it " + *problem + ")";
    }
    SDL_AudioSpec plan{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // Reads straight from read.text without a copy, so that text has to outlive the load below.
    SDL_RWops* source = SDL_RWFromConstMem(read.text.data(), static_cast<int>(read.text.size()));
    // The 1 tells SDL to close the source itself, whether the load succeeds or fails.
    if (!source || !SDL_LoadWAV_RW(source, 1, &plan, &buffer, &length)) {
        return file.string() + ": not a readable WAV file (" + SDL_GetError() + ")";
    }
    // The error is kept rather than returned at once, so that SDL's buffer is freed on both
    // outcomes.
    std::string error = Convert(file, plan.format, plan.channels, plan.freq, buffer, length, samples);
    SDL_FreeWAV(buffer);
    return error;
}

// Ogg Vorbis, decoded whole at load so that playing costs what a WAV does.
std::string ReadOgg(const std::filesystem::path& file, std::vector<float>& samples) {
    // A minute of stereo at 48 kHz packs into well under this.
    constexpr size_t kMaxBytes = 16u << 20;
    const WholeFile whole = ReadWholeFile(file, kMaxBytes);
    if (!whole.present) return file.string() + ": file not found";
    if (!whole.problem.empty()) return file.string() + ": " + whole.problem;
    const std::string& bytes = whole.text;
    DecodedSound sound;
    if (std::string error = DecodeOgg(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), sound); !error.empty()) {
        return file.string() + ": not a readable Ogg Vorbis file (" + error + ")";
    }
    return Convert(file, AUDIO_S16SYS, sound.channels, sound.rate, reinterpret_cast<const Uint8*>(sound.samples.data()),
                   static_cast<Uint32>(sound.samples.size() * sizeof(int16_t)), samples);
}

}  // namespace

std::string AudioMixer::Load(const std::string& name, const std::filesystem::path& file) {
    std::vector<float> samples;
    // Reading and decoding happen before the lock is taken, so the device thread never waits for
    // them. A failure returns with the old sound and the playing voices untouched.
    std::string error = file.extension() == ".ogg" ? ReadOgg(file, samples) : ReadWav(file, samples);
    if (!error.empty()) return error;
    std::lock_guard lock(state->mutex);
    // This silences everything that is playing, not only the voices of this name.
    state->voices.clear();  // a voice may point at the sound being replaced
    state->sounds[name] = std::move(samples);
    return {};
}

bool AudioMixer::Has(const std::string& name) const {
    std::lock_guard lock(state->mutex);
    return state->sounds.count(name) > 0;
}

void AudioMixer::Play(const std::string& name, float volume) {
    std::lock_guard lock(state->mutex);
    auto it = state->sounds.find(name);
    // An unknown name or a sound without samples is ignored silently.
    if (it == state->sounds.end() || it->second.empty()) return;
    // New voices go to the back and Mix keeps their order, so the front one is the oldest.
    if (state->voices.size() == kMaxVoices) state->voices.erase(state->voices.begin());
    state->voices.push_back({&it->second, 0, std::clamp(volume, 0.0f, 1.0f)});
}

void AudioMixer::SetMasterVolume(float volume) {
    std::lock_guard lock(state->mutex);
    state->master = std::clamp(volume, 0.0f, 1.0f);
}

int AudioMixer::Playing() const {
    std::lock_guard lock(state->mutex);
    // Voices move on only in Mix, so without a device this count does not fall as time passes.
    return static_cast<int>(state->voices.size());
}

// Overwrites the whole buffer, with silence where no voice sounds. Voices are summed first and
// limited once at the end.
void AudioMixer::Mix(float* out, int frames) {
    const size_t count = static_cast<size_t>(frames) * kChannels;
    std::fill(out, out + count, 0.0f);
    std::lock_guard lock(state->mutex);
    for (State::Voice& v : state->voices) {
        const std::vector<float>& s = *v.samples;
        // A voice near its end adds only what it has left; the rest of the buffer keeps the other
        // voices or silence.
        const size_t n = std::min(count, s.size() - v.position);
        // The master volume is read afresh in each call, so a change also reaches sounds already
        // playing.
        const float gain = v.volume * state->master;
        for (size_t i = 0; i < n; ++i) out[i] += s[v.position + i] * gain;
        v.position += n;
    }
    // Voices can add up past full scale: two samples at 0.8 make 1.6, which is cut to 1.
    for (size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    // Done under the same lock, so no voice that has played out is left for Playing to count.
    state->voices.erase(std::remove_if(state->voices.begin(), state->voices.end(),
                                       [](const State::Voice& v) { return v.position >= v.samples->size(); }),
                        state->voices.end());
}

}  // namespace legion::app
