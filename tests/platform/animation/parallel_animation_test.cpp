#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/reflect/registration.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "support/animation_builders.h"
#include "support/float_bits.h"

namespace legion {
namespace {

using Controller = AnimationController;

// Notes each strike with the soldier it came from, in the order the events arrive.
class StrikeJournal : public Component {
public:
    std::vector<std::pair<int, float>>* journal = nullptr;
    int soldier = 0;

    void OnStrike(float argument) { journal->emplace_back(soldier, argument); }
};

LEGION_REGISTER_COMPONENT(StrikeJournal) { type.Method("OnStrike", &StrikeJournal::OnStrike); }

// An arm and a hand swung through several keys, with strikes on the way.
std::shared_ptr<MotionClip> SwingClip() {
    auto clip = std::make_shared<MotionClip>();
    clip->name = "swing";
    clip->length = 0.9f;
    for (const char* path : {"Arm", "Arm/Hand"}) {
        MotionClip::Track track;
        track.path = path;
        for (int k = 0; k < 4; ++k) {
            const float t = 0.3f * static_cast<float>(k);
            track.rotations.push_back({t, Transform::FromEuler({10.0f * k, 70.0f * k - 30.0f, 5.0f})});
            track.positions.push_back({t, glm::vec3(0.1f * k, 1.0f, -0.2f * k)});
        }
        clip->tracks.push_back(track);
    }
    clip->events = {{0.2f, "OnStrike", 1.0f}, {0.55f, "OnStrike", 2.0f}};
    return clip;
}

struct Played {
    std::vector<uint32_t> poses;  // every arm's and hand's local and world placement, bit for bit
    std::vector<std::pair<int, float>> journal;
    size_t slices = 0;
};

// Soldiers enough for several slices, some of them placed so that animators nest, each far from
// the other in the animators' list (so in another slice): under another soldier's hand from the
// start, a second animator put on a soldier during play, one soldier moved under another's arm
// during play and back; and some handed their controller late (they bind mid-play).
Played Play(int workers) {
    Engine engine;
    engine.Workers().SetWorkers(workers);
    Scene& scene = engine.CreateScene("Test");
    auto controller = std::make_shared<Controller>();
    controller->layers.emplace_back().states = {test::State("Swing", SwingClip())};
    Played played;
    constexpr int kSoldiers = 400;
    std::vector<SceneObject*> soldiers;
    std::vector<Animator*> late;
    for (int i = 0; i < kSoldiers; ++i) {
        const bool nested = i % 10 == 4;
        SceneObject* holder =
            nested ? &soldiers[static_cast<size_t>(i / 2)]->GetTransform().Find("Arm")->Find("Hand")->GetSceneObject()
                   : nullptr;
        SceneObject& soldier = holder ? holder->CreateChild("Soldier") : scene.CreateObject("Soldier");
        soldier.CreateChild("Arm").CreateChild("Hand");
        auto& journal = soldier.AddComponent<StrikeJournal>();
        journal.journal = &played.journal;
        journal.soldier = i;
        Animator& animator = soldier.AddComponent<Animator>();
        animator.speed = 0.5f + 0.25f * static_cast<float>(i % 5);
        if (i % 7 == 3) {
            late.push_back(&animator);
        } else {
            animator.controller = controller;
        }
        soldiers.push_back(&soldier);
    }
    SceneObject& moved = *soldiers[20];
    for (int frame = 0; frame < 120; ++frame) {
        if (frame == 15) {
            for (Animator* a : late) a->controller = controller;
            for (size_t i = 0; i < soldiers.size(); i += 25) {
                Animator& second = soldiers[i]->AddComponent<Animator>();
                second.controller = controller;
                second.speed = 1.7f;
            }
        }
        if (frame == 40) moved.SetParent(&soldiers[300]->GetTransform().Find("Arm")->GetSceneObject());
        if (frame == 80) moved.SetParent(nullptr);
        engine.Tick(1.0f / 60.0f);
    }
    for (SceneObject* soldier : soldiers) {
        const Transform& arm = *soldier->GetTransform().Find("Arm");
        for (const Transform* t : {&arm, static_cast<const Transform*>(arm.Find("Hand"))}) {
            test::AppendBits(played.poses, &t->LocalPosition().x, 3);
            test::AppendBits(played.poses, &t->LocalRotation().x, 4);
            const glm::vec3 world = t->Position();
            test::AppendBits(played.poses, &world.x, 3);
        }
    }
    played.slices = engine.Animation().AnimatorCount() / AnimationSystem::kAnimatorsPerSlice;
    return played;
}

TEST(ParallelAnimation, PosesAndEventsAreThoseOfOneThreadWithAnyNumberOfWorkers) {
    const Played alone = Play(0);
    ASSERT_GT(alone.slices, 4u);  // enough animators for the work to be shared out
    ASSERT_GT(alone.journal.size(), 300u);
    for (const int workers : {1, 3, 8}) {
        const Played shared = Play(workers);
        EXPECT_EQ(shared.poses, alone.poses) << workers << " workers";
        EXPECT_EQ(shared.journal, alone.journal) << workers << " workers";
    }
}

}  // namespace
}  // namespace legion
