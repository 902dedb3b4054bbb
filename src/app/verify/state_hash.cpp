#include "app/verify/state_hash.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <bit>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/bots/scene_components.h"
#include "platform/services/analytics_outbox.h"
#include "platform/engine/engine.h"
#include "platform/services/settings_store.h"
#include "platform/core/transform.h"
#include "platform/core/whole_file.h"
#include "units/unit.h"

namespace legion::app {

namespace {

// FNV-1a, 64 bits: small, and the same on every platform.
class Fnv {
public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value ^= p[i];
            value *= 0x100000001b3ULL;
        }
    }
    void Text(const std::string& text) {
        const uint64_t size = text.size();
        Bytes(&size, sizeof size);
        Bytes(text.data(), text.size());
    }
    void Number(uint64_t n) { Bytes(&n, sizeof n); }
    uint64_t Value() const { return value; }

private:
    uint64_t value = 0xcbf29ce484222325ULL;
};

// The file's bytes; empty when it is missing, not a regular file (a FIFO is never waited on) or
// larger than the game itself would read, so the hash costs bounded time and memory.
std::string FileText(const std::filesystem::path& file) {
    constexpr std::size_t maxBytes = std::size_t{64} << 20;
    WholeFile read = ReadWholeFile(file, maxBytes);
    return read.problem.empty() ? std::move(read.text) : std::string();
}

// Each line without its "time" field; a line that is not JSON counts as it stands.
void HashOutbox(const std::filesystem::path& file, Fnv& fnv) {
    std::istringstream lines(FileText(file));
    for (std::string line; std::getline(lines, line);) {
        nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_object()) {
            event.erase("time");
            fnv.Text(event.dump());
        } else {
            fnv.Text(line);
        }
    }
}

// A float's bits (std::bit_cast is missing from the browser build's C++ library).
uint32_t Bits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

using Soldier = std::tuple<std::string, int32_t, uint32_t, uint32_t, uint32_t>;

std::vector<Soldier> Soldiers(Engine& engine) {
    std::vector<Soldier> soldiers;
    for (Unit* unit : ComponentsInScenes<Unit>(engine)) {
        const glm::vec3 p = unit->GetTransform().Position();
        soldiers.emplace_back(unit->GroupID(), unit->life, Bits(p.x), Bits(p.y), Bits(p.z));
    }
    // Sorted, so that the hash does not depend on the order objects were made in.
    std::sort(soldiers.begin(), soldiers.end());
    return soldiers;
}

}  // namespace

uint64_t StateHash::OfDataDir(const std::filesystem::path& folder) {
    Fnv fnv;
    fnv.Text(FileText(SettingsStore::DefaultFile(folder)));
    HashOutbox(folder / AnalyticsOutbox::fileName, fnv);
    return fnv.Value();
}

uint64_t StateHash::Of(Engine& engine) {
    Fnv fnv;
    const std::vector<Soldier> soldiers = Soldiers(engine);
    fnv.Number(soldiers.size());
    for (const auto& [group, life, x, y, z] : soldiers) {
        fnv.Text(group);
        fnv.Number(static_cast<uint64_t>(static_cast<uint32_t>(life)));
        fnv.Number(x);
        fnv.Number(y);
        fnv.Number(z);
    }
    fnv.Number(OfDataDir(engine.DataDir()));
    return fnv.Value();
}

}  // namespace legion::app
