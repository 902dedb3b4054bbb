#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/reflect/registry_access.h"

namespace legion {

class LevelData;

// The catalogue of levels in play order, and the choice of a level once the stored level number
// has gone past its end: random draws among the levels not yet won in the current cycle.
class LevelController : public Component {
public:
    static LevelController* instance;

    std::vector<std::shared_ptr<const LevelData>> levels;  // at least one entry

    const std::shared_ptr<const LevelData>& GetLevelData(int32_t index) const;
    int32_t GetLevelCount() const;
    std::shared_ptr<const LevelData> GetRandomLevelDataSimple() const;
    // May write stored settings: the level drawn, or the reset of every passed flag.
    std::shared_ptr<const LevelData> GetRandomLevelData() const;

    // The passed flag of a level in the current cycle, kept in stored settings.
    static bool IsPassed(const LevelData& level);
    static void SetPassed(const LevelData& level, bool passed);
    static std::string PassedKey(const LevelData& level);

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    LEGION_REGISTRY_ACCESS(LevelController);
};

}  // namespace legion
