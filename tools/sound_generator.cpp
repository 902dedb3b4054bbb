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

std::vector<int16_t> Render(double seconds, const Signal& signal) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double v = std::clamp(signal(static_cast<double>(i) / kRate), -1.0, 1.0);
        samples[i] = static_cast<int16_t>(v * 32000.0);
    }
    return samples;
}

// A short attack, then an exponential fall.
double Envelope(double t, double attack, double decay) {
    return t < attack ? t / attack : std::exp(-(t - attack) / decay);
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
        double seconds;
        Signal signal;
    };
    const std::vector<Sound> sounds = {
        // Proves the mixer's path end to end: a plain tone that fades.
        {"test_tone", 0.4, [](double t) { return 0.6 * std::sin(2 * kPi * 440 * t) * Envelope(t, 0.01, 0.15); }},
    };
    for (const Sound& s : sounds) {
        const std::filesystem::path file = folder / (std::string(s.name) + ".wav");
        if (!WriteWav(file, Render(s.seconds, s.signal))) {
            std::fprintf(stderr, "legion_sound_generator: cannot write %s\n", file.string().c_str());
            return 1;
        }
        std::printf("wrote %s\n", file.string().c_str());
    }
    return 0;
}
