/*
 * Runs a block of footmen that the pointer marches, steers and halts, and that answers a volley of
 * archers with its pila. A press spreads the men out and sets the carrier moving, a release draws
 * them back into the grid, and OnFrame eases each man toward his slot in either state. Slots,
 * offsets and slot numbers are rebuilt together by CalculatePlacements from roster order, so they
 * share one index. A release soon enough after a volley sets inSpecialAttackMode, which shuts out
 * presses and releases until IE_UnitDefence has thrown the counter-volley and cleared it.
 */
#include "legion/legion_control.h"

#include "sounds/game_sounds.h"
#include "platform/services/audio.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "input/input_control.h"
#include "platform/engine/engine.h"
#include "platform/assets/object_template.h"
#include "platform/ui/overlay.h"
#include "platform/physics/physics_collision_sphere.h"
#include "platform/physics/physics_layers.h"
#include "platform/physics/physics_system.h"
#include "platform/core/random.h"
#include "platform/reflect/registration.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "ranged/group_shoot_logic.h"
#include "units/collider_assistant.h"
#include "units/unit_footman.h"

namespace legion {

namespace {

constexpr float kReferenceRate = 60.0f;  // the frame rate the steering was tuned at
// Both delays are game seconds counted from the volley: the warning runs from 0.1 to 0.9.
constexpr float kWarningDelay = 0.1f;
constexpr float kWarningEnd = 0.9f;
constexpr double kPerfectWindow = 0.9;
constexpr float kThrowPause = 0.01f;
constexpr float kCounterVolleyStand = 1.5f;

// The index fills the upper 32 bits and the generation the lower ones, so an object that takes
// over an index under a new generation does not match its predecessor's entry.
uint64_t KeyOf(const Object& object) {
    const Handle h = object.GetHandle();
    return (static_cast<uint64_t>(h.index) << 32) | h.generation;
}

// The share of the remaining gap that a smoothing with per-frame factor `perFrame` at 60 fps
// closes over dt seconds: 1 − (1 − perFrame)^(60·dt). Exactly perFrame at dt = 1/60.
float SmoothingShare(float perFrame, float dt) { return 1.0f - std::pow(1.0f - perFrame, dt * kReferenceRate); }

// Scans in list order. The throwing loop raises the count of the unit it gets, so repeated calls
// walk down the list and give null once each living target has been taken.
Unit* FirstUntargeted(const std::vector<Ref<Unit>>& targets) {
    for (const Ref<Unit>& ref : targets) {
        Unit* unit = ref.Get();
        if (unit && !unit->IsDead() && unit->TargetedCount() == 0) return unit;
    }
    return nullptr;
}

// The marching look, shared by a press and by a hostage who joins. Shield state 1 belongs to it;
// IE_UnitDefence replaces it with 2 behind the front row.
void SetRunning(UnitFootman& footman) {
    footman.Run();
    footman.SwitchShield(1);
    footman.SwitchPilum(true);
}

}  // namespace

LegionControl* LegionControl::Instance = nullptr;

LEGION_REGISTER_COMPONENT(LegionControl) {
    type.Field("groupID", &LegionControl::groupID);
    type.Field("moveBaseSpeed", &LegionControl::moveBaseSpeed);
    type.Field("offsetByCenter", &LegionControl::offsetByCenter);
    type.Field("offsetRandom", &LegionControl::offsetRandom);
    type.Field("borderMinX", &LegionControl::borderMinX);
    type.Field("borderMaxX", &LegionControl::borderMaxX);
    type.Field("mover", &LegionControl::mover);
    type.Field("legionCollAssist", &LegionControl::legionCollAssist);
    type.Field("pref_UnitFootman", &LegionControl::pref_UnitFootman);
    type.Field("bones", &LegionControl::bones);
    type.Field("curveHeight", &LegionControl::curveHeight);
    type.Field("lineDensity", &LegionControl::lineDensity);
    type.Method("EnableLegion", &LegionControl::EnableLegion);
    type.Method("DisableLegion", &LegionControl::DisableLegion);
}

// The latest instance takes over both pointers without asking. OnDestroyed therefore clears each
// one only while it still points here, so a late teardown cannot wipe out a successor.
void LegionControl::OnCreated() {
    Instance = this;
    VolleyTarget::Instance = this;
}

void LegionControl::OnDestroyed() {
    // An unloaded level must not keep hearing the pointer, nor its archers.
    UnsubscribeInput();
    OnEnemyGroupUnavailable();
    OnLegionDie.Clear();
    if (Instance == this) Instance = nullptr;
    if (VolleyTarget::Instance == this) VolleyTarget::Instance = nullptr;
}

// The roster starts empty here, so a unit added before this call drops out of the lists. The
// legion begins halted and in formation.
void LegionControl::OnFirstFrame() {
    SubscribeInput();
    if (legionCollAssist) legionCollAssist->OnTrigEnter.Add(this, &LegionControl::OnTrigEnter);
    unit_placement_dict.clear();
    placements.clear();
    boundsOffsets.clear();
    randomOffsets.clear();
    units.clear();
    legionColliders.clear();
    move = false;
    inFormation = true;
    moveSpeed = 0.0f;
    lerpSpeed = 0.0f;
}

// The flag keeps a second call from adding the handlers twice. Without an InputControl it stays
// false, so a later call can still subscribe.
void LegionControl::SubscribeInput() {
    if (inputSubscribed || InputControl::Instance == nullptr) return;
    InputControl& input = *InputControl::Instance;
    input.OnInputStart.Add(this, &LegionControl::OnInputStart);
    input.OnInputEnd.Add(this, &LegionControl::OnInputEnd);
    input.OnInputDelta.Add(this, &LegionControl::OnInputDelta);
    inputSubscribed = true;
}

void LegionControl::UnsubscribeInput() {
    if (!inputSubscribed) return;
    // Cleared before the instance check: the events are members of InputControl, so if that is
    // gone there is nothing left to remove.
    inputSubscribed = false;
    if (InputControl::Instance == nullptr) return;
    InputControl& input = *InputControl::Instance;
    input.OnInputStart.Remove(this, &LegionControl::OnInputStart);
    input.OnInputEnd.Remove(this, &LegionControl::OnInputEnd);
    input.OnInputDelta.Remove(this, &LegionControl::OnInputDelta);
}

// ---- roster ----

void LegionControl::GenerateUnits(int32_t n, SceneObject* parent) {
    // Without a template, or with n at zero or below, the roster stays as it is.
    if (!pref_UnitFootman) return;
    for (int32_t i = 0; i < n; ++i) {
        SceneObject& copy = pref_UnitFootman->CreateCopy(nullptr);
        if (parent) copy.SetParent(parent, true);
        if (UnitFootman* footman = copy.GetComponent<UnitFootman>()) AddUnit(*footman);
    }
}

// Takes living footmen only. It does not look for duplicates, so a caller that may meet the same
// unit twice has to test ContainsUnit first, as OnTrigEnter does.
void LegionControl::AddUnit(Unit& unit) {
    auto* footman = dynamic_cast<UnitFootman*>(&unit);
    if (footman == nullptr || footman->IsDead()) return;
    unit.SetGroupID(groupID);
    unit.GetSceneObject().SetLayer(GetEngine().Physics().Layers().NameToLayer("Actor"));
    units.emplace_back(footman);
    unit.OnDie.Add(this, &LegionControl::RemoveUnit);
    footman->SwitchShield(1);
    footman->SwitchPilum(true);
    // The unit must already be in the roster, since the slot numbers are read from it. A tenth man
    // turns a 3 by 3 block into 4 columns and 3 rows. The rebuild zeroes the random offsets, so
    // they are drawn again right after.
    CalculatePlacements(static_cast<int32_t>(units.size()));
    UpdateRandomOffset();
    if (legionCollAssist) {
        auto& sphere = legionCollAssist->GetSceneObject().AddComponent<CollisionSphere>();
        sphere.SetTrigger(true);
        sphere.SetRadius(2.0f);
        // What the spheres are for is met by other sides' colliders (hostages, zones, hazards):
        // the legion's own footmen are left out of their pairs, which grew with the square of a
        // large legion.
        sphere.SetTeamKey(GetEngine().Physics().TeamKeyOf(groupID));
        sphere.SetSkipsOwnTeam(true);
        legionColliders.emplace_back(&sphere);
    }
}

// Runs from the unit's own OnDie. The grid is not rebuilt, so the survivors keep their slots and
// the gap stays open until the next press, release or join.
void LegionControl::RemoveUnit(Unit& unit) {
    unit.OnDie.Remove(this, &LegionControl::RemoveUnit);
    GetEngine().GetVibration().Pulse(Vibration::footmanFell);
    const auto found = std::find_if(units.begin(), units.end(), [&](const Ref<UnitFootman>& u) { return u.Get() == &unit; });
    if (found != units.end()) units.erase(found);
    unit_placement_dict.erase(KeyOf(unit));
    // The last sphere goes, whoever fell: the spheres are interchangeable, because OnFrame centres
    // sphere k on roster entry k anew each frame.
    if (!legionColliders.empty()) {
        if (CollisionSphere* sphere = legionColliders.back().Get()) GetEngine().Destroy(*sphere);
        legionColliders.pop_back();
    }
    // The legion is switched off first, so listeners of OnLegionDie find it already deaf to the
    // pointer and unlinked from the archers.
    if (units.empty()) {
        DisableLegion();
        OnLegionDie.Invoke();
    }
}

std::vector<UnitFootman*> LegionControl::GetAllUnits() const {
    std::vector<UnitFootman*> copy;
    copy.reserve(units.size());
    // References that no longer resolve are left out, so the result can be shorter than the
    // roster.
    for (const Ref<UnitFootman>& u : units) {
        if (UnitFootman* footman = u.Get()) copy.push_back(footman);
    }
    return copy;
}

bool LegionControl::ContainsUnit(const Unit& unit) const {
    if (dynamic_cast<const UnitFootman*>(&unit) == nullptr) return false;
    return std::any_of(units.begin(), units.end(), [&](const Ref<UnitFootman>& u) { return u.Get() == &unit; });
}

// A unit without an entry is given slot 0, so the result alone does not tell membership;
// ContainsUnit does.
int32_t LegionControl::PlacementOf(const UnitFootman& unit) const {
    const auto found = unit_placement_dict.find(KeyOf(unit));
    return found == unit_placement_dict.end() ? 0 : found->second;
}

// ---- grid ----

void LegionControl::CalculatePlacements(int32_t count) {
    // The squarest grid that holds the count: 10 men give ceil(3.16) = 4 columns and ceil(10/4) =
    // 3 rows. A count of zero gives no rows, and ReposePlacements then returns before it divides
    // by the columns.
    columns = count > 0 ? static_cast<int32_t>(std::ceil(std::sqrt(static_cast<float>(count)))) : 0;
    rows = columns > 0 ? static_cast<int32_t>(std::ceil(static_cast<float>(count) / static_cast<float>(columns))) : 0;
    placements.clear();
    boundsOffsets.clear();
    randomOffsets.clear();
    unit_placement_dict.clear();
    for (int32_t i = 0; i < count; ++i) {
        placements.emplace_back(glm::vec3(0.0f), false);
        boundsOffsets.emplace_back(0.0f);
        randomOffsets.emplace_back(0.0f);
        // Slot i belongs to roster entry i. An empty reference still uses up a slot but gets no
        // entry in the dictionary.
        if (static_cast<size_t>(i) < units.size() && units[static_cast<size_t>(i)]) {
            unit_placement_dict[KeyOf(*units[static_cast<size_t>(i)])] = i;
        }
    }
    // Fills in the positions at once, so a caller can measure the block or read row numbers
    // without waiting for the next frame.
    ReposePlacements();
}

// With no anchors at all, or an empty one for this row, the row is laid out along world x from the
// origin.
void LegionControl::RowAnchor(int32_t r, glm::vec3& position, glm::vec3& right) const {
    position = glm::vec3(0.0f);
    right = glm::vec3(1.0f, 0.0f, 0.0f);
    if (bones.empty()) return;
    const int32_t last = static_cast<int32_t>(bones.size()) - 1;
    const SceneObject* lastBone = bones[static_cast<size_t>(last)].Get();
    if (r <= last) {
        if (const SceneObject* bone = bones[static_cast<size_t>(r)].Get()) {
            position = bone->GetTransform().Position();
            right = bone->GetTransform().Right();
        }
        return;
    }
    if (lastBone == nullptr) return;
    // Rows past the last anchor follow it, each one row spacing further back.
    position = lastBone->GetTransform().Position();
    right = lastBone->GetTransform().Right();
    // With two or more anchors the step is the gap between the last two; this fallback of one
    // unitDistance straight back serves a single anchor. With anchors at z 0, −1 and −2, row 4
    // lies two steps past the last, at −4.
    glm::vec3 spacing = -lastBone->GetTransform().Forward() * unitDistance;
    if (last >= 1) {
        if (const SceneObject* before = bones[static_cast<size_t>(last - 1)].Get()) {
            spacing = position - before->GetTransform().Position();
        }
    }
    position += spacing * static_cast<float>(r - last);
}

void LegionControl::ReposePlacements() {
    if (rows <= 0) return;
    const float dt = GetEngine().GetTime().DeltaTime();
    Random& random = Random::Shared();
    const size_t count = placements.size();
    // Zero means that the last row is full, in which case it is centred like the others.
    const int32_t lastRowCount = static_cast<int32_t>(count % static_cast<size_t>(columns));
    size_t i = 0;
    for (int32_t r = 0; r < rows; ++r) {
        glm::vec3 anchor;
        glm::vec3 right;
        RowAnchor(r, anchor, right);
        for (int32_t c = 0; c < columns; ++c, ++i) {
            if (i >= count) continue;
            float half = static_cast<float>(columns - 1) * 0.5f;
            // A short last row is centred on its own width. With 10 men in 4 columns, full rows
            // run from −1.5 to 1.5 unitDistance and the last two men stand at −0.5 and 0.5.
            if (r == rows - 1 && lastRowCount >= 1) half = static_cast<float>(lastRowCount - 1) * 0.5f;
            Placement& p = placements[i];
            p.position = anchor + (right * static_cast<float>(c) - right * half) * unitDistance;
            // Each slot gains 0.1 to 0.5 per second, drawn anew on each call, so the men ease into
            // the spread at uneven paces instead of as one sheet. Press and release set it back to
            // 0.
            p.lerpSpeed += dt * random.Range(0.1f, 0.5f);
            p.rowIndex = r;
            p.columnIndex = c;
        }
    }
}

void LegionControl::UpdateBoundsOffsets() {
    if (boundsOffsets.empty() || placements.empty()) return;
    // The box starts at the first slot, not at the origin, which would otherwise be counted in.
    // Its centre is used rather than the mean of the slots, so a half-filled last row does not
    // shift it.
    Bounds box(placements[0].position, placements[0].position);
    for (const Placement& p : placements) box.Encapsulate(p.position);
    const glm::vec3 center = box.Center();
    for (size_t i = 0; i < boundsOffsets.size() && i < placements.size(); ++i) {
        const glm::vec3 o = placements[i].position - center;
        // Pushes each slot outward in proportion to its distance from the centre: with
        // offsetByCenter 0.5, a slot 2 to the right moves 1 further right. Height is left alone.
        boundsOffsets[i] = {o.x * offsetByCenter, 0.0f, o.z * offsetByCenter};
    }
}

// Drawn on a press or a join and then kept, since a new draw each frame would make the men jitter.
void LegionControl::UpdateRandomOffset() {
    Random& random = Random::Shared();
    for (glm::vec3& offset : randomOffsets) {
        offset = random.InsideUnitSphere() * offsetRandom;
        offset.y = 0.0f;
    }
}

// The multiplier scales only the offsets: 1 is the full spread, and 0 would put the men back on
// the bare grid. OnInputDelta lowers it near the corridor's edges.
glm::vec3 LegionControl::SpreadTarget(size_t i) const {
    return placements[i].position + (boundsOffsets[i] + randomOffsets[i]) * formationOffsetMultiplier;
}

// ---- frame ----

void LegionControl::PlayMarchStep(float dt) {
    marchStepTimer -= dt;
    if (marchStepTimer > 0.0f) return;
    // Adding the interval keeps the overshoot, so the beat does not drift: with an interval of
    // 0.5, a timer at −0.1 restarts at 0.4.
    marchStepTimer += marchStepInterval;
    if (marchStepTimer <= 0.0f) marchStepTimer = marchStepInterval;  // a long frame plays one step, not a burst
    GetEngine().GetAudio().PlaySound(GameSounds::march);
}

void LegionControl::OnFrame() {
    const float dt = GetEngine().GetTime().DeltaTime();
    if (move && mover) {
        Transform& carrier = mover->GetTransform();
        carrier.SetPosition(carrier.Position() + carrier.Forward() * dt * moveSpeed);
        PlayMarchStep(dt);
    }
    // Seconds since the last press or release, held at 1 from there on.
    lerpSpeed = std::min(1.0f, std::max(0.0f, lerpSpeed + dt));
    ReposePlacements();
    UpdateBoundsOffsets();
    if (units.empty() || placements.empty()) return;

    for (const Ref<UnitFootman>& ref : units) {
        UnitFootman* footman = ref.Get();
        if (footman == nullptr) continue;
        // The roster and the grid can differ in size between rebuilds, so the slot is capped at
        // the last one; the check above ensures that there is one.
        const size_t i = std::min(static_cast<size_t>(PlacementOf(*footman)), placements.size() - 1);
        const Placement& placement = placements[i];
        Transform& t = footman->GetTransform();
        const glm::vec3 p = t.Position();
        if (inFormation) {
            // The share of the gap closed in a frame grows with the time since the halt: 0.3 after
            // 0.1 s, and all of it from a third of a second on, when the men are locked to their
            // slots.
            t.SetPosition(p + (placement.position - p) * std::min(1.0f, 3.0f * lerpSpeed));
            t.SetForward({0.0f, 0.0f, 1.0f});
        } else {
            const glm::vec3 target = SpreadTarget(i);
            const float k = std::clamp(placement.lerpSpeed, 0.0f, 1.0f);
            const glm::vec3 q = p + (target - p) * k;
            t.SetPosition(q);
            const glm::vec3 f = t.Forward();
            // Turns a fifth of the way toward what is left of the path. On the target that
            // remainder is zero and facing is 0.8 f, the same direction as before. A vector of
            // almost no length has no direction to set, so it is skipped.
            const glm::vec3 facing = f + ((target - q) - f) * 0.2f;
            if (glm::dot(facing, facing) > 1e-8f) t.SetForward(facing);
        }
    }

    // One inverse for all members instead of one for each (InverseTransformPoint's own product).
    const glm::mat4 toLegion = GetTransform().WorldToLocal();
    for (size_t k = 0; k < legionColliders.size() && k < units.size(); ++k) {
        CollisionSphere* sphere = legionColliders[k].Get();
        UnitFootman* footman = units[k].Get();
        if (sphere && footman) sphere->SetCenter(glm::vec3(toLegion * glm::vec4(footman->GetTransform().Position(), 1.0f)));
    }
}

// ---- pointer ----

void LegionControl::OnInputStart(glm::vec3 /*v*/) {
    // The counter-volley has the footmen for now; IE_UnitDefence calls this again at its end if
    // the finger is still down.
    if (inSpecialAttackMode) return;
    move = true;
    inFormation = false;
    inputTimer = 0.0f;
    moveSpeed = moveBaseSpeed;
    lerpSpeed = 0.0f;
    // Closes the gaps left by the fallen. The rebuild zeroes both offset lists, so they are
    // refilled after it, and it has already advanced the easing shares, so those are reset last.
    CalculatePlacements(static_cast<int32_t>(units.size()));
    UpdateBoundsOffsets();
    UpdateRandomOffset();
    for (Placement& p : placements) p.lerpSpeed = 0.0f;
    SetMarching();
}

void LegionControl::SetMarching() {
    for (const Ref<UnitFootman>& ref : units) {
        if (UnitFootman* footman = ref.Get()) SetRunning(*footman);
    }
}

void LegionControl::OnInputDelta(glm::vec3 delta) {
    if (!move || units.empty() || !mover) return;
    const float dt = GetEngine().GetTime().DeltaTime();
    inputTimer += dt;
    // A press does not stop a halt routine that is still running, and that routine may yet idle
    // some rows. Repeating the marching look on each held frame after half a second sets those men
    // running again.
    if (inputTimer > 0.5f) SetMarching();
    if (dt <= 0.0f) return;  // a paused frame steers nothing

    // Tuned per frame at 60 fps. To keep the feel at any rate:
    //   aim    = delta.x / width × 2000 × (1/60) / dt  (the drag as a per-60th-second step)
    //   share  = 1 − 0.8^(60·dt)                        (0.2 at 1/60 s)
    //   step   = deltaSoft × 0.01 × 60·dt                (deltaSoft × 0.01 at 1/60 s)
    const float frames = dt * kReferenceRate;
    const float width = static_cast<float>(std::max(1, GetEngine().GetOverlay().ScreenSize().x));
    // A drag of 10 pixels on a screen 1000 wide at 1/60 s gives an aim of 20; deltaSoft then goes
    // from 0 to 4 and the carrier moves 0.04.
    const glm::vec3 aim(delta.x / width * 2000.0f / frames, 0.0f, 0.0f);
    deltaSoft += (aim - deltaSoft) * SmoothingShare(0.2f, dt);
    // Caps the sideways step at 0.5 per 60th of a second, however hard the drag.
    deltaSoft.x = std::clamp(deltaSoft.x, -50.0f, 50.0f);

    Transform& carrier = mover->GetTransform();
    glm::vec3 position = carrier.Position() + deltaSoft * 0.01f * frames;

    // The box grows from a real footman, because one started at the origin would always include
    // it. If the first reference is empty, the carrier's new position stands in.
    const glm::vec3 first = units.front() ? units.front()->GetTransform().Position() : position;
    formationBounds = Bounds(first, first);
    for (const Ref<UnitFootman>& ref : units) {
        if (UnitFootman* footman = ref.Get()) formationBounds.Encapsulate(footman->GetTransform().Position());
    }

    // The limits depend on how wide the men stand at this moment: with borders at ±5 and a block 4
    // wide, the carrier may go from −3 to 3.
    const float halfWidth = formationBounds.Size().x * 0.5f;
    const float low = borderMinX + halfWidth;
    const float high = borderMaxX - halfWidth;
    // Low first: a block wider than the corridor ends on high unless it is left of low.
    if (position.x < low) {
        position.x = low;
    } else if (position.x > high) {
        position.x = high;
    }
    carrier.SetPosition(position);

    // Squeeze near an edge: per 60th-second shares 0.1 toward the edge goal and 0.05 back
    // toward 1, over dt as 1 − 0.9^(60·dt) and 1 − 0.95^(60·dt).
    const float x = position.x;
    const float border = x > 0.0f ? borderMaxX : borderMinX;
    const float shift = x > 0.0f ? -3.0f : 3.0f;
    // Measured on the outermost men, not on the carrier. The factor 0.9 moves the mark inward only
    // if borderMinX is negative and borderMaxX positive, so the corridor must have x = 0 inside
    // it.
    const bool nearEdge = formationBounds.Max().x >= 0.9f * borderMaxX || formationBounds.Min().x <= 0.9f * borderMinX;
    if (nearEdge && border != 0.0f) {
        // The signs cancel, so both sides act alike: with borders at ±5, x = 1 gives (5 − 3 − 1)/5
        // = 0.2 and x = −1 gives (−5 + 3 + 1)/−5 = 0.2. The spread shrinks as the carrier nears
        // the border, and a border at 0 is excluded because it is the divisor.
        const float goal = (border + shift - x) / border;
        formationOffsetMultiplier += (goal - formationOffsetMultiplier) * SmoothingShare(0.1f, dt);
    } else {
        formationOffsetMultiplier += (1.0f - formationOffsetMultiplier) * SmoothingShare(0.05f, dt);
    }
}

void LegionControl::OnInputEnd(glm::vec3 /*v*/) {
    // A release during the counter-volley must not start a second routine or choose another group
    // to answer.
    if (inSpecialAttackMode) return;
    move = false;
    inFormation = true;
    moveSpeed = 0.0f;
    lerpSpeed = 0.0f;
    // Done before the routine starts, which reads the row numbers set here.
    CalculatePlacements(static_cast<int32_t>(units.size()));
    for (Placement& p : placements) p.lerpSpeed = 0.0f;
    if (IsPerfectRelease()) {
        // Set before IE_UnitDefence starts, since that routine checks it after halting the rows to
        // decide whether to throw.
        inSpecialAttackMode = true;
        GetEngine().GetVibration().Pulse(Vibration::perfectRelease);
        // The answer goes to the group whose volley it answers, even if the legion has since
        // left that group's zone (its first volley comes as the front reaches the far end).
        answeredGroup = volleyGroup;
        OnPerfectRelease.Invoke();
    }
    StartRoutine(IE_UnitDefence(0.1f));
}

// Each footman has a sphere of his own, so one hostage can touch several. The first touch recruits
// him and ContainsUnit turns the rest away. Listeners are told last, when the roster already
// counts him.
void LegionControl::OnTrigEnter(Collider& other, Component* /*owner*/) {
    SceneObject& object = other.GetSceneObject();
    if (!object.CompareTag("Hostage")) return;
    UnitFootman* footman = object.GetComponent<UnitFootman>();
    // A hostage felled on the way (a log, a pit) lies there until it is removed; it joins no one.
    if (footman == nullptr || footman->IsDead() || ContainsUnit(*footman)) return;
    AddUnit(*footman);
    SetRunning(*footman);
    OnHostageJoined.Invoke(*footman);
}

// ---- switching ----

void LegionControl::EnableLegion() {
    // Brings the men to the same halt as a release: a fresh grid, then idle row by row.
    CalculatePlacements(static_cast<int32_t>(units.size()));
    for (Placement& p : placements) p.lerpSpeed = 0.0f;
    StartRoutine(IE_UnitDefence(0.1f));
}

void LegionControl::DisableLegion() {
    SetEnabled(false);
    if (legionCollAssist) legionCollAssist->GetSceneObject().SetActive(false);
    UnsubscribeInput();
    // The men stay in the roster, but their later deaths no longer reach RemoveUnit.
    for (const Ref<UnitFootman>& ref : units) {
        if (UnitFootman* footman = ref.Get()) footman->OnDie.Remove(this, &LegionControl::RemoveUnit);
    }
    OnEnemyGroupUnavailable();
}

// ---- archers ----

GroupShootLogic* LegionControl::GetGroupShootLogic() const { return groupShootLogic.Get(); }

void LegionControl::SetGroupShootLogic(GroupShootLogic* group) {
    GroupShootLogic* current = groupShootLogic.Get();
    // Linking the same group again would add the three handlers twice.
    if (group == current) return;
    // A finished group's zone still links, but must not take the legion from a group that fires.
    if (group && !group->Enabled() && current && current->Enabled()) return;
    // A group left behind in an overlapping zone must not keep reaching the legion.
    Unlink();
    groupShootLogic = group;
    if (group == nullptr) return;
    group->OnShoot.Add(this, &LegionControl::OnEnemyShoot);
    group->OnTimerUpdate.Add(this, &LegionControl::OnEnemyShootTimerUpdate);
    group->OnUnitsDie.Add(this, &LegionControl::OnEnemyGroupUnavailable);
}

// Each handler added in SetGroupShootLogic has to be removed here. volleyGroup and answeredGroup
// are left alone, so a volley already fired can still be answered after the link is gone.
void LegionControl::Unlink() {
    if (GroupShootLogic* group = groupShootLogic.Get()) {
        group->OnShoot.Remove(this, &LegionControl::OnEnemyShoot);
        group->OnTimerUpdate.Remove(this, &LegionControl::OnEnemyShootTimerUpdate);
        group->OnUnitsDie.Remove(this, &LegionControl::OnEnemyGroupUnavailable);
    }
    groupShootLogic = nullptr;
}

void LegionControl::OnEnemyShoot() {
    if (inFormation) return;  // already halted under the shields
    // Stamped only for a legion on the march, so a volley at a halted one opens no window. Wall
    // time is used because IsPerfectRelease compares against the same clock.
    dateTimeEnemyShoot = GetEngine().GetTime().WallClock();
    volleyGroup = groupShootLogic;
    // Game time, so both stretch while the tutorial slows it.
    CallLater(kWarningDelay, [this] { OnVolleyWarningStart.Invoke(); });
    CallLater(kWarningEnd, [this] { OnVolleyWarningEnd.Invoke(); });
}

void LegionControl::OnEnemyShootTimerUpdate(float /*percent*/) {}

void LegionControl::OnEnemyGroupUnavailable() { Unlink(); }

void LegionControl::OnEnemyZoneExit() { Unlink(); }

bool LegionControl::IsPerfectRelease() const {
    const Time& time = GetEngine().GetTime();
    // The window is stretched to match the warning, which runs on game time: at time scale 0.5 it
    // lasts 0.9/0.5 = 1.8 wall seconds, just when the warning ends. A release at the very clock
    // reading of the volley does not count.
    const double elapsed = time.WallClock() - dateTimeEnemyShoot;
    const double scale = time.TimeScale();
    // A stopped clock never ends the window.
    const double window = scale > 0.0 ? kPerfectWindow / scale : std::numeric_limits<double>::infinity();
    return elapsed > 0.0 && elapsed < window;
}

// Halts the block from front to back, one row per stepDelay: three rows at 0.1 take 0.3 s, and
// only then can the counter-volley begin.
Routine LegionControl::IE_UnitDefence(float stepDelay) {
    for (int32_t i = 0; i < rows; ++i) {
        for (size_t j = 0; j < placements.size() && j < units.size(); ++j) {
            UnitFootman* footman = units[j].Get();
            if (footman == nullptr) continue;
            // Only row i goes idle on this pass, while the men behind the front row get shield
            // state 2 from the first pass on.
            if (placements[j].rowIndex == i) footman->Idle();
            if (placements[j].rowIndex != 0) footman->SwitchShield(2);
        }
        co_await WaitGameSeconds(stepDelay);
    }
    // An ordinary halt ends here.
    if (!inSpecialAttackMode) co_return;

    // If the group no longer exists, the throws are skipped but the code below still runs; a flag
    // left set would keep the legion from hearing presses.
    if (GroupShootLogic* group = answeredGroup.Get()) {
        // Pila go to the archers still standing; the fallen lie where they fell.
        std::vector<Ref<Unit>> targets;
        for (Unit* archer : group->GetUnits()) {
            if (archer && !archer->IsDead()) targets.emplace_back(archer);
        }
        Random& random = Random::Shared();
        // Men may die during the pauses, so the size and the references are read afresh on each
        // turn.
        for (size_t i = 0; i < units.size(); ++i) {
            // One pilum for each archer first: when no untargeted one is left, the remaining men
            // hold theirs for the loop below.
            Unit* target = FirstUntargeted(targets);
            UnitFootman* footman = units[i].Get();
            if (target && footman) {
                footman->PilumThrow(*target);
                target->SetTargetedCount(target->TargetedCount() + 1);
            }
            // About half the turns pause briefly, so the pila leave in a ragged stream.
            if (random.Value() > 0.5f) co_await WaitGameSeconds(kThrowPause);
        }
        const auto count = static_cast<int64_t>(units.size());
        // The men beyond one per archer, taken from the back: 10 men against 4 archers leave 6, so
        // k runs from 9 down to 4, each throwing at a random target. With 3 men against 5, extra
        // is −2 and the loop does not run.
        const int64_t extra = count - static_cast<int64_t>(targets.size());
        for (int64_t k = count - 1; k >= count - extra && k >= 0 && !targets.empty(); --k) {
            UnitFootman* footman = units[static_cast<size_t>(k)].Get();
            Unit* target = targets[static_cast<size_t>(random.Range(0, static_cast<int>(targets.size())))].Get();
            if (footman && target && !target->IsDead()) footman->PilumThrow(*target);
        }
    }
    co_await WaitGameSeconds(kCounterVolleyStand);
    // Cleared before the call to OnInputStart, which returns at once while it is set.
    inSpecialAttackMode = false;
    // A press during the counter-volley is ignored, but a finger kept down since marches now:
    // the player should not have to lift and press again to be heard.
    if (InputControl* input = InputControl::Instance; input && input->Enabled() && input->FingerDown()) {
        OnInputStart(input->inputPos);
        co_return;
    }
    // With the flag down, this second run only brings the throwers back to the halt, without a
    // delay between rows, and then ends.
    StartRoutine(IE_UnitDefence(0.0f));
}

}  // namespace legion
