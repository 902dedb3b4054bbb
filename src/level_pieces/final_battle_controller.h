#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/reflect/registry_access.h"

namespace legion {

class Collider;
class Collider_Assistant;
class Material;
class MeshRenderer;
class ParticleEffect;
class Unit;
class UnitFootman;

// The battle at the end of every level. The enemy army stands blind in the scene until the
// legion touches the finish zone; then both armies fight on their own and the counts of the
// dead decide the level.
class FinalBattleController : public Component {
public:
    Ref<ParticleEffect> fxConfetti;
    Ref<MeshRenderer> mRendFlag;
    std::shared_ptr<Material> matFlagRed;  // kept for the scene; the flag starts with it
    std::shared_ptr<Material> matFlagBlue;
    Ref<Collider_Assistant> finishZone;
    std::vector<Ref<UnitFootman>> unitsEnemy;
    std::vector<Ref<UnitFootman>> unitsPlayer;  // filled when the battle starts
    int32_t playerUnitsDieCount = 0;
    int32_t enemyUnitsDieCount = 0;

    // The outcome, for the game flow: won kFinishDelay after the last enemy falls, lost as the
    // last fighter of the legion falls.
    Event<> OnWon;
    Event<> OnLost;

    static constexpr float kEnemySetUpDelay = 1.0f;   // game seconds after the first frame
    static constexpr float kFinishDelay = 2.0f;       // real seconds after the last enemy falls
    static constexpr float kReachCheckPeriod = 2.0f;  // game seconds between looks for stranded fighters

    void FinishZone_OnTrigEnter(Collider& coll, Component* owner);
    void InitEnemy();
    // Both armies fight from now on; the finish zone calls it with the legion's footmen.
    void StartBattle(const std::vector<UnitFootman*>& players);

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    LEGION_REGISTRY_ACCESS(FinalBattleController);
    void ReportMissingPieces() const;
    void OnEnemyUnitDie(Unit& unit);
    void OnPlayerUnitDie(Unit& unit);
    void PlayerWin();
    static void MakeFighter(UnitFootman& footman);
    static void MakeSolidBody(UnitFootman& footman);
    void WidenStrandedFightersSight();
    float NearestEnemyDistance(const UnitFootman& footman) const;

    float sinceReachCheck = 0.0f;
};

}  // namespace legion
