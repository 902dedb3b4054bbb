#include "app/bots/smart_bot.h"

#include <algorithm>

#include <glm/common.hpp>

#include "app/bots/bot_screen.h"
#include "legion/legion_control.h"
#include "platform/engine/engine.h"
#include "platform/core/transform.h"
#include "ranged/group_shoot_logic.h"
#include "units/unit_footman.h"

namespace legion::app {

namespace {
constexpr float maxSideSpeed = 6.0f;  // world units per second asked of a drag
constexpr float steerGain = 3.0f;     // side speed per unit of distance to the goal
constexpr float dragToWorld = 20.0f;  // a drag of a full screen width per frame moves this far
constexpr int rescanFrames = 15;
}  // namespace

SmartBot::~SmartBot() { Unfollow(); }

PointerFrame SmartBot::Decide(Engine& engine) {
    now = engine.GetTime().RealTime();
    if (BotScreen::StartScreenShows()) {
        frame.down = !frame.down;
        frame.position = BotScreen::ThumbRest(engine);
        stance = Stance::Marching;
        hostages.clear();
        framesToRescan = 0;
        dangersFound = false;
        return frame;
    }
    if (!BotScreen::Playing()) {
        Unfollow();
        frame.down = false;
        return frame;
    }

    FollowLinkedGroup();
    if (volleyHeard) {
        volleyHeard = false;
        // A volley heard while sheltering is the one the shields are already up for.
        if (stance == Stance::Marching) {
            stance = Stance::AboutToHalt;
            stanceUntil = now + releaseDelay;
        }
    }
    if (stance == Stance::AboutToHalt && now >= stanceUntil) {
        stance = Stance::Sheltering;
        stanceUntil = now + shelterTime;
    } else if (stance == Stance::Sheltering && now >= stanceUntil) {
        stance = Stance::Marching;
    }

    // Sheltering and a press the legion ignored both lift the finger, for different reasons.
    if (stance == Stance::Sheltering) {  // NOLINT(bugprone-branch-clone)
        frame.down = false;
    } else if (!frame.down) {
        frame.down = true;
        frame.position = BotScreen::ThumbRest(engine);
        pressedAt = now;
    } else if (StandsDespiteThePress()) {
        // The press came while the legion still answered a volley and was ignored, as a
        // player's would be: lift and press again.
        frame.down = false;
    } else {
        Steer(engine);
    }
    return frame;
}

bool SmartBot::StandsDespiteThePress() const {
    const LegionControl* legion = LegionControl::Instance;
    return legion && !legion->move && now - pressedAt >= repressDelay;
}

void SmartBot::FollowLinkedGroup() {
    GroupShootLogic* linked = LegionControl::Instance ? LegionControl::Instance->GetGroupShootLogic() : nullptr;
    if (linked == followed.Get()) return;
    Unfollow();
    if (!linked) return;
    followed = Ref<GroupShootLogic>(*linked);
    volleyToken = linked->OnShoot.Add([this] { volleyHeard = true; });
}

void SmartBot::Unfollow() {
    if (GroupShootLogic* group = followed.Get()) group->OnShoot.Remove(volleyToken);
    followed = Ref<GroupShootLogic>();
    volleyToken = EventToken();
}

void SmartBot::RefreshHostages(Engine& engine) {
    if (--framesToRescan > 0) return;
    framesToRescan = rescanFrames;
    hostages.clear();
    if (!footmen.Hears(engine)) footmen.Start(engine);
    const auto waiting = [](const UnitFootman& footman) { return footman.isHostage && !footman.IsDead(); };
    for (UnitFootman* footman : footmen.Select(waiting)) hostages.emplace_back(*footman);
}

void SmartBot::Steer(Engine& engine) {
    LegionControl* legion = LegionControl::Instance;
    if (!legion || !legion->mover.Get()) return;
    RefreshHostages(engine);
    if (!dangersFound) {
        dangers.Rescan(engine);
        dangersFound = true;
    }

    view.legion = legion->mover->GetTransform().Position();
    view.halfWidth = std::max(LegionControl::unitDistance, legion->formationBounds.Size().x * 0.5f);
    view.borderMinX = legion->borderMinX;
    view.borderMaxX = legion->borderMaxX;
    view.hostages.clear();
    for (const Ref<UnitFootman>& ref : hostages) {
        UnitFootman* footman = ref.Get();
        if (footman && !legion->ContainsUnit(*footman)) view.hostages.push_back(footman->GetTransform().Position());
    }
    view.dangers = dangers.Current();

    const float goal = SteeringGoal::TargetX(view);
    const float sideSpeed = std::clamp((goal - view.legion.x) * steerGain, -maxSideSpeed, maxSideSpeed);
    const glm::vec2 size = BotScreen::Size(engine);
    const float pixels = sideSpeed / 60.0f * size.x / dragToWorld;
    frame.position.x = std::clamp(frame.position.x + pixels, 0.0f, size.x);
}

}  // namespace legion::app
