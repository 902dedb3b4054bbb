#include "ranged/group_shoot_logic.h"

#include <algorithm>

#include "sounds/game_sounds.h"
#include "platform/services/audio.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_collider.h"
#include "platform/physics/physics_system.h"
#include "platform/reflect/registration.h"
#include "platform/core/scene_object.h"
#include "ranged/unit_archer.h"
#include "ranged/volley_target.h"
#include "units/collider_assistant.h"

namespace legion {

LEGION_REGISTER_COMPONENT(GroupShootLogic) {
    type.Field("shootInterval", &GroupShootLogic::shootInterval);
    type.Field("archers", &GroupShootLogic::archers);
}

namespace {

// The legion, and a bot while one plays.
constexpr size_t kOtherVolleyListeners = 2;

bool IsLegion(const Collider& other) { return other.GetSceneObject().CompareTag("Legion"); }

}  // namespace

void GroupShootLogic::OnCreated() {
    timerShoot = 0.0f;
    timerIndex = 0;
    timerPercent = 0.0f;
    // Every archer may hold a target at once; the legion listens to the clock as well.
    OnPrepare.Reserve(archers.size());
    OnShoot.Reserve(archers.size() + kOtherVolleyListeners);
    OnTimerUpdate.Reserve(1);
    OnUnitsDie.Reserve(1);
    for (const Ref<UnitArcher>& ref : archers) {
        UnitArcher* archer = ref.Get();
        if (!archer) continue;
        archer->SetGroup(this);
        archer->OnDie.Add(this, &GroupShootLogic::OnUnitDie);
    }
    // A disabled component hears no contacts, so the zone comes through a relay.
    Collider_Assistant* zone = GetSceneObject().GetComponent<Collider_Assistant>();
    if (!zone) zone = &GetSceneObject().AddComponent<Collider_Assistant>();
    zone->OnTrigEnter.Add(this, &GroupShootLogic::Zone_OnTrigEnter);
    zone->OnTrigExit.Add(this, &GroupShootLogic::Zone_OnTrigExit);
    KeyZone(*zone);
}

// The zone hears only the legion, so its own side (its archers, and the zones of groups of the
// same archers) is left out of its pairs before the physics makes any: a crowd of groups no
// longer pairs every zone with every archer and every other zone. A group of mixed sides keeps
// every pair.
void GroupShootLogic::KeyZone(Collider_Assistant& zone) {
    Collider* box = zone.Collider();
    const UnitArcher* first = nullptr;
    for (const Ref<UnitArcher>& ref : archers) {
        const UnitArcher* archer = ref.Get();
        if (!archer) continue;
        if (!first) first = archer;
        if (archer->GroupID() != first->GroupID()) return;
    }
    if (!box || !first) return;
    box->SetTeamKey(GetEngine().Physics().TeamKeyOf(first->GroupID()));
    box->SetSkipsOwnTeam(true);
}

// Keeps the order of the archers list; an entry can be null, so callers must check each one.
std::vector<Unit*> GroupShootLogic::GetUnits() const {
    std::vector<Unit*> units;
    for (const Ref<UnitArcher>& archer : archers) units.push_back(archer.Get());
    return units;
}

void GroupShootLogic::OnFrame() {
    // Without a listener the timers keep their values, so the next one joins a count already under
    // way.
    if (OnShoot.Empty()) return;
    timerShoot += GetEngine().GetTime().DeltaTime();
    // A zero or negative interval counts as complete at once instead of dividing by it. With an
    // interval of 2, a timer at 1 gives 0.5, which starts the draw.
    timerPercent = shootInterval > 0.0f ? std::clamp(timerShoot / shootInterval, 0.0f, 1.0f) : 1.0f;
    OnTimerUpdate.Invoke(timerPercent);
    if (timerPercent >= 0.5f && timerIndex == 0) {
        timerIndex = 1;
        OnPrepare.Invoke();
    }
    // The clamp yields exactly 1, so the equality is reliable. This is no else branch: one long
    // frame can both prepare and shoot, in that order.
    if (timerPercent == 1.0f && timerIndex == 1) {
        timerShoot = 0.0f;
        timerIndex = 0;
        timerPercent = 0.0f;
        // One sound for the whole group: a dozen archers asking for it would only be louder.
        GetEngine().GetAudio().PlaySound(GameSounds::volley);
        OnShoot.Invoke();
    }
}

void GroupShootLogic::Zone_OnTrigEnter(Collider& other, Component* /*mono*/) {
    if (!IsLegion(other)) return;
    if (VolleyTarget* legion = VolleyTarget::Instance) legion->SetGroupShootLogic(this);
}

void GroupShootLogic::Zone_OnTrigExit(Collider& other, Component* /*mono*/) {
    if (!IsLegion(other)) return;
    SetEnabled(false);
    if (VolleyTarget* legion = VolleyTarget::Instance) legion->OnEnemyZoneExit();
    for (const Ref<UnitArcher>& archer : archers) {
        if (UnitArcher* a = archer.Get()) a->StopGroupActions();
    }
}

void GroupShootLogic::OnUnitDie(Unit& /*unit*/) {
    ++diedUnitsCount;
    if (diedUnitsCount == static_cast<int32_t>(archers.size())) {
        SetEnabled(false);
        OnUnitsDie.Invoke();
    }
}

}  // namespace legion
