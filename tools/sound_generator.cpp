// Writes the game's sound effects as 16-bit mono WAV files, synthesised from tones, noise and
// envelopes, so that no outside recording is needed.
//
//   legion_sound_generator OUTPUT_FOLDER
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Signal = std::function<double(double t)>;  // t in seconds, result in -1..1

bool WriteWav(const std::filesystem::path& file, const std::vector<int16_t>& samples) {
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(bytes));
    return static_cast<bool>(out);
}

using Samples = std::vector<double>;  // at kRate, each -1..1 once mixed

Samples Render(double seconds, const Signal& signal) {
    Samples samples(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = signal(static_cast<double>(i) / kRate);
    return samples;
}

std::vector<int16_t> Quantise(const Samples& samples) {
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) out[i] = static_cast<int16_t>(std::clamp(samples[i], -1.0, 1.0) * 32000.0);
    return out;
}

// A short attack, then an exponential fall.
double Envelope(double t, double attack, double decay) { return t < attack ? t / attack : std::exp(-(t - attack) / decay); }

// Seeded white noise, the same on every run so that the committed files only change with a recipe.
Samples Noise(double seconds, uint32_t seed) {
    Samples out(static_cast<size_t>(seconds * kRate));
    uint32_t state = seed ? seed : 1u;
    for (double& v : out) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        v = static_cast<double>(state) / 2147483647.5 - 1.0;
    }
    return out;
}

// One-pole filters; a cutoff that changes along the sound gives sweeps.
void LowPass(Samples& samples, const std::function<double(double t)>& cutoff) {
    double y = 0.0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double a = 1.0 - std::exp(-2.0 * kPi * cutoff(static_cast<double>(i) / kRate) / kRate);
        y += a * (samples[i] - y);
        samples[i] = y;
    }
}

void LowPass(Samples& samples, double cutoff) {
    LowPass(samples, [cutoff](double) { return cutoff; });
}

void HighPass(Samples& samples, double cutoff) {
    Samples low = samples;
    LowPass(low, cutoff);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] -= low[i];
}

// Adds `part` into `mix` from `start` seconds on, scaled by `gain`.
void MixIn(Samples& mix, const Samples& part, double start, double gain) {
    const auto offset = static_cast<size_t>(std::max(start, 0.0) * kRate);
    for (size_t i = 0; i < part.size() && offset + i < mix.size(); ++i) mix[offset + i] += gain * part[i];
}

void Shape(Samples& samples, double attack, double decay) {
    for (size_t i = 0; i < samples.size(); ++i) samples[i] *= Envelope(static_cast<double>(i) / kRate, attack, decay);
}

// A tone whose pitch glides exponentially from `from` to `to` Hz, with `harmonics` overtones
// falling off as 1/n, so a few of them sound like a string or a horn rather than a pure beep.
Samples Tone(double seconds, double from, double to, int harmonics, double attack, double decay) {
    Samples out(static_cast<size_t>(seconds * kRate));
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += 2 * kPi * from * std::pow(to / from, t / seconds) / kRate;
        double v = 0.0;
        for (int n = 1; n <= harmonics; ++n) v += std::sin(phase * n) / n;
        out[i] = v * Envelope(t, attack, decay);
    }
    return out;
}

// Scales the loudest sample to `peak`, so that every effect sits at a like level in the mix.
Samples Normalised(Samples samples, double peak) {
    double loudest = 0.0;
    for (double v : samples) loudest = std::max(loudest, std::abs(v));
    if (loudest > 0.0) {
        for (double& v : samples) v *= peak / loudest;
    }
    return samples;
}

Samples Burst(double seconds, uint32_t seed, double cutoff, double attack, double decay) {
    Samples noise = Noise(seconds, seed);
    LowPass(noise, cutoff);
    Shape(noise, attack, decay);
    return noise;
}

Samples March() {
    Samples mix(static_cast<size_t>(0.25 * kRate));
    MixIn(mix, Tone(0.25, 95, 45, 1, 0.003, 0.05), 0, 1.0);
    MixIn(mix, Burst(0.12, 11, 700, 0.001, 0.025), 0, 0.8);
    return Normalised(mix, 0.8);
}

Samples Volley() {
    Samples mix(static_cast<size_t>(0.9 * kRate));
    const double offsets[] = {0.0, 0.04, 0.07, 0.12, 0.16, 0.23};
    const double pitches[] = {210, 180, 245, 195, 230, 170};
    for (int i = 0; i < 6; ++i) {
        MixIn(mix, Tone(0.35, pitches[i], pitches[i] * 0.94, 4, 0.002, 0.08), offsets[i], 0.6);
        MixIn(mix, Burst(0.05, 20u + static_cast<uint32_t>(i), 3000, 0.0005, 0.006), offsets[i], 0.5);
    }
    // The arrows leaving: air rushing, rising and then gone.
    Samples air = Noise(0.9, 7);
    LowPass(air, [](double t) { return 400 + 2500 * t; });
    HighPass(air, 250);
    for (size_t i = 0; i < air.size(); ++i) air[i] *= std::sin(kPi * std::min(static_cast<double>(i) / kRate / 0.7, 1.0));
    MixIn(mix, air, 0.05, 0.7);
    return Normalised(mix, 0.85);
}

Samples ArrowShield() {
    Samples mix(static_cast<size_t>(0.3 * kRate));
    MixIn(mix, Tone(0.3, 430, 400, 1, 0.001, 0.045), 0, 0.8);
    MixIn(mix, Tone(0.3, 860, 820, 1, 0.001, 0.025), 0, 0.4);
    MixIn(mix, Burst(0.05, 31, 2500, 0.0005, 0.008), 0, 0.9);
    return Normalised(mix, 0.85);
}

Samples ArrowHit() {
    Samples mix(static_cast<size_t>(0.3 * kRate));
    MixIn(mix, Tone(0.3, 150, 70, 1, 0.002, 0.07), 0, 1.0);
    MixIn(mix, Burst(0.2, 41, 450, 0.001, 0.05), 0, 0.8);
    return Normalised(mix, 0.8);
}

Samples Clash() {
    Samples mix(static_cast<size_t>(0.7 * kRate));
    // Inharmonic partials are what make a plate of metal ring instead of sing.
    const double partials[][2] = {{620, 0.3}, {1410, 0.22}, {2130, 0.16}, {3370, 0.1}, {4540, 0.07}};
    for (const auto& [frequency, decay] : partials)
        MixIn(mix, Tone(0.7, frequency, frequency * 0.995, 1, 0.001, decay), 0, 0.4);
    Samples hit = Noise(0.1, 51);
    HighPass(hit, 2000);
    Shape(hit, 0.0005, 0.015);
    MixIn(mix, hit, 0, 0.9);
    return Normalised(mix, 0.85);
}

Samples PilumThrow() {
    Samples air = Noise(0.5, 61);
    LowPass(air, [](double t) { return 300 + 3000 * std::sin(kPi * t / 0.5); });
    HighPass(air, 200);
    for (size_t i = 0; i < air.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        air[i] *= std::pow(std::sin(kPi * t / 0.5), 2.0);
    }
    return Normalised(air, 0.75);
}

Samples Perfect() {
    Samples mix(static_cast<size_t>(0.9 * kRate));
    const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
    for (int i = 0; i < 4; ++i) {
        MixIn(mix, Tone(0.6, notes[i], notes[i], 2, 0.004, 0.18 + 0.06 * i), 0.07 * i, 0.5);
    }
    return Normalised(mix, 0.8);
}

// A horn-like note: a few harmonics, a slow swell and a little vibrato, softened by a low pass.
Samples Horn(double seconds, double frequency, double decay) {
    Samples out(static_cast<size_t>(seconds * kRate));
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += 2 * kPi * frequency * (1.0 + 0.004 * std::sin(2 * kPi * 5.5 * t)) / kRate;
        double v = 0.0;
        for (int n = 1; n <= 6; ++n) v += std::sin(phase * n) / n;
        const double release = std::clamp((seconds - t) / 0.05, 0.0, 1.0);
        out[i] = v * Envelope(t, 0.02, decay) * release;
    }
    LowPass(out, 2500);
    return out;
}

Samples Victory() {
    Samples mix(static_cast<size_t>(1.5 * kRate));
    MixIn(mix, Horn(0.14, 392.0, 0.2), 0.0, 0.7);
    MixIn(mix, Horn(0.14, 392.0, 0.2), 0.15, 0.7);
    MixIn(mix, Horn(0.14, 523.3, 0.2), 0.30, 0.8);
    MixIn(mix, Horn(1.0, 659.3, 0.6), 0.45, 0.6);
    MixIn(mix, Horn(1.0, 784.0, 0.6), 0.45, 0.6);
    MixIn(mix, Horn(1.0, 523.3, 0.6), 0.45, 0.5);
    return Normalised(mix, 0.85);
}

Samples Defeat() {
    Samples mix(static_cast<size_t>(1.6 * kRate));
    const double notes[] = {392.0, 349.2, 311.1, 261.6};
    for (int i = 0; i < 4; ++i) {
        const double length = i == 3 ? 0.55 : 0.34;
        Samples note = Horn(length, notes[i] / 2.0, i == 3 ? 0.4 : 0.25);
        LowPass(note, 900);
        MixIn(mix, note, 0.35 * i, 0.8);
    }
    return Normalised(mix, 0.8);
}

Samples Button() {
    Samples mix(static_cast<size_t>(0.08 * kRate));
    MixIn(mix, Tone(0.08, 1600, 1200, 1, 0.0005, 0.008), 0, 0.8);
    MixIn(mix, Burst(0.02, 71, 5000, 0.0002, 0.002), 0, 0.5);
    return Normalised(mix, 0.7);
}

// A hostage joining: two quick bright notes, a fifth apart, rising.
Samples HostageJoin() {
    Samples mix(static_cast<size_t>(0.45 * kRate));
    MixIn(mix, Tone(0.3, 784.0, 790.0, 3, 0.003, 0.09), 0.0, 0.6);
    MixIn(mix, Tone(0.35, 1174.7, 1180.0, 3, 0.003, 0.12), 0.08, 0.6);
    return Normalised(mix, 0.75);
}

// Falling into a pit: a short falling whistle of air, then a muffled landing.
Samples PitFall() {
    Samples mix(static_cast<size_t>(0.7 * kRate));
    Samples air = Noise(0.45, 81);
    LowPass(air, [](double t) { return 1800 - 3200 * t; });
    HighPass(air, 150);
    Shape(air, 0.02, 0.2);
    MixIn(mix, air, 0.0, 0.6);
    MixIn(mix, Tone(0.3, 110, 45, 1, 0.002, 0.08), 0.38, 1.0);
    MixIn(mix, Burst(0.15, 83, 350, 0.001, 0.04), 0.38, 0.7);
    return Normalised(mix, 0.8);
}

// A rolling log striking the block: a heavy, wooden, low knock with a rumble under it.
Samples LogHit() {
    Samples mix(static_cast<size_t>(0.7 * kRate));
    MixIn(mix, Tone(0.5, 75, 38, 2, 0.002, 0.16), 0.0, 1.0);
    MixIn(mix, Tone(0.2, 310, 250, 3, 0.001, 0.03), 0.0, 0.5);
    MixIn(mix, Burst(0.5, 91, 250, 0.002, 0.14), 0.0, 0.8);
    return Normalised(mix, 0.9);
}

// An archer falling: a short downward cry-like tone over a soft body drop.
Samples ArcherFall() {
    Samples mix(static_cast<size_t>(0.45 * kRate));
    MixIn(mix, Tone(0.25, 330, 180, 5, 0.005, 0.07), 0.0, 0.5);
    MixIn(mix, Tone(0.25, 120, 60, 1, 0.002, 0.06), 0.12, 0.8);
    MixIn(mix, Burst(0.12, 95, 500, 0.001, 0.03), 0.12, 0.6);
    return Normalised(mix, 0.7);
}

// A pilum striking home among the archers: a sharp wooden thunk.
Samples PilumHit() {
    Samples mix(static_cast<size_t>(0.3 * kRate));
    MixIn(mix, Tone(0.2, 520, 380, 2, 0.0005, 0.025), 0.0, 0.7);
    MixIn(mix, Tone(0.25, 160, 90, 1, 0.001, 0.05), 0.0, 0.8);
    MixIn(mix, Burst(0.04, 97, 4000, 0.0003, 0.006), 0.0, 0.7);
    return Normalised(mix, 0.8);
}

// A soldier of the army falling: a low drop with a clink of armour.
Samples EnemyFall() {
    Samples mix(static_cast<size_t>(0.4 * kRate));
    MixIn(mix, Tone(0.3, 100, 50, 1, 0.002, 0.07), 0.0, 0.9);
    MixIn(mix, Burst(0.15, 99, 600, 0.001, 0.035), 0.0, 0.7);
    MixIn(mix, Tone(0.2, 1900, 1880, 1, 0.0005, 0.03), 0.02, 0.25);
    return Normalised(mix, 0.7);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: legion_sound_generator OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    struct Sound {
        const char* name;
        std::function<Samples()> make;
    };
    const std::vector<Sound> sounds = {
        // Proves the mixer's path end to end: a plain tone that fades.
        {"test_tone",
         [] { return Render(0.4, [](double t) { return 0.6 * std::sin(2 * kPi * 440 * t) * Envelope(t, 0.01, 0.15); }); }},
        {"march", March},
        {"volley", Volley},
        {"arrow_shield", ArrowShield},
        {"arrow_hit", ArrowHit},
        {"clash", Clash},
        {"pilum_throw", PilumThrow},
        {"perfect", Perfect},
        {"victory", Victory},
        {"defeat", Defeat},
        {"button", Button},
        {"hostage_join", HostageJoin},
        {"pit_fall", PitFall},
        {"log_hit", LogHit},
        {"archer_fall", ArcherFall},
        {"pilum_hit", PilumHit},
        {"enemy_fall", EnemyFall},
    };
    for (const Sound& s : sounds) {
        const std::filesystem::path file = folder / (std::string(s.name) + ".wav");
        if (!WriteWav(file, Quantise(s.make()))) {
            std::fprintf(stderr, "legion_sound_generator: cannot write %s\n", file.string().c_str());
            return 1;
        }
        std::printf("wrote %s\n", file.string().c_str());
    }
    return 0;
}
