#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/reflect/registry_access.h"

namespace legion {

class FinalBattleController;
class Unit;

// The answers of play that belong to no one piece: a sound as an archer or a soldier of the army
// falls, a small shake of the view at the battle's first clash and a moment of slow motion on its
// last blow. The pieces that cause an event sound it themselves (docs/game-feel.md has them all).
class GameFeel : public Component {
public:
    static GameFeel* Instance;

    static constexpr float clashShake = 0.22f;     // world units
    static constexpr float clashShakeTime = 0.3f;  // real seconds
    static constexpr float lastBlowScale = 0.3f;   // the time scale of the last blow
    static constexpr float lastBlowTime = 0.9f;    // real seconds held, then eased back over 0.3 s

    bool InSlowMotion() const { return slowMotion; }

protected:
    void OnCreated() override;
    void OnDestroyed() override;
    void OnLateFrame() override;

private:
    LEGION_REGISTRY_ACCESS(GameFeel);

    void StartLevel();
    void EndLevel();
    void ArcherFell(Unit& archer);
    void BattleFall(Unit& unit, bool enemy);
    void LastBlow();

    Ref<FinalBattleController> battle;
    bool inPlay = false;
    bool clashed = false;
    bool slowMotion = false;
};

}  // namespace legion
