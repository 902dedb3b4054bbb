/*
 * Keeps the list of levels and picks from it, with progress held in the settings store and not in
 * the object. GetRandomLevelData stays on the last drawn level until it is passed, then draws
 * among the unpassed ones, and clears the flags once none is left. The flags are static, so they
 * can be read and set without an instance, but they need a running engine.
 */
#include "game_flow/level_controller.h"

#include "game_flow/level_data.h"
#include "platform/engine/engine.h"
#include "platform/core/random.h"
#include "platform/reflect/registration.h"
#include "platform/services/settings_store.h"

namespace legion {

namespace {

constexpr const char* lastKey = "Level.Last";

// Call this only while an engine is running; the pointer is used untested.
SettingsStore& Store() { return Engine::Current()->Settings(); }

}  // namespace

LevelController* LevelController::instance = nullptr;

LEGION_REGISTER_COMPONENT(LevelController) { type.Field("levels", &LevelController::levels).NoEmptyEntries(); }

void LevelController::OnCreated() { instance = this; }

void LevelController::OnDestroyed() {
    if (instance == this) instance = nullptr;
}

// The key is built from the asset's name, so reordering the list keeps progress, while renaming an
// asset loses its flag.
std::string LevelController::PassedKey(const LevelData& level) { return "Level.Passed." + level.AssetName(); }

bool LevelController::IsPassed(const LevelData& level) { return Store().GetInt(PassedKey(level), 0) == 1; }

void LevelController::SetPassed(const LevelData& level, bool passed) { Store().SetInt(PassedKey(level), passed ? 1 : 0); }

// The index must lie from 0 to GetLevelCount() - 1, as nothing checks it. The reference points
// into levels and lasts while that list is unchanged.
const std::shared_ptr<const LevelData>& LevelController::GetLevelData(int32_t index) const {
    return levels[static_cast<size_t>(index)];
}

int32_t LevelController::GetLevelCount() const { return static_cast<int32_t>(levels.size()); }

// Ignores the passed flags and the last drawn level, and may return null where a slot is empty.
std::shared_ptr<const LevelData> LevelController::GetRandomLevelDataSimple() const {
    return levels[static_cast<size_t>(Random::Shared().Range(0, GetLevelCount()))];
}

std::shared_ptr<const LevelData> LevelController::GetRandomLevelData() const {
    // Empty slots (null in the scene file, which --check-assets reports) take no part in the draw.
    std::vector<std::shared_ptr<const LevelData>> filled;
    for (const auto& level : levels) {
        if (level) filled.push_back(level);
    }
    if (filled.empty()) return nullptr;
    // With nothing stored yet the first filled level stands in as the last one, so a new player
    // starts there.
    const std::string last = Store().GetString(lastKey, filled.front()->AssetName());
    for (const auto& level : filled) {
        if (level->AssetName() == last && !IsPassed(*level)) return level;
    }
    // With A and B passed out of A, B and C, the list holds C alone, so the draw can only give C.
    std::vector<std::shared_ptr<const LevelData>> open;
    for (const auto& level : filled) {
        if (!IsPassed(*level)) open.push_back(level);
    }
    if (!open.empty()) {
        const auto& drawn = open[static_cast<size_t>(Random::Shared().Range(0, static_cast<int>(open.size())))];
        Store().SetString(lastKey, drawn->AssetName());
        return drawn;
    }
    // Every level is won: a new cycle begins with the first one.
    for (const auto& level : filled) SetPassed(*level, false);
    return filled.front();
}

}  // namespace legion
