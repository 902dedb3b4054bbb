/*
 * Checks a delegate that pairs a component with one of its methods: when two compare equal,
 * whether a call reaches its target, and how it joins and leaves an event. The fixture puts three
 * speakers in one scene and has them write into a shared journal, so a test reads there which
 * calls went through.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/delegate.h"
#include "platform/engine/engine.h"
#include "platform/core/event.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace legion {
namespace {

class Speaker : public Component {
public:
    explicit Speaker(std::string& journalRef) : journal(journalRef) {}
    void Say(int value) { journal += std::to_string(value); }
    void Shout(int value) {
        journal += '!';
        journal += std::to_string(value);
    }
    std::string& journal;
};

class LoudSpeaker : public Speaker {
public:
    using Speaker::Speaker;
};

struct DelegateTest : ::testing::Test {
    Engine engine;
    Scene& scene = engine.CreateScene("Test");
    // Stands before the speakers because their constructors bind a reference to it. It is gone
    // before the engine is, so a speaker must not write to it while being torn down.
    std::string journal;
    Speaker& first = scene.CreateObject("first").AddComponent<Speaker>(journal);
    Speaker& second = scene.CreateObject("second").AddComponent<Speaker>(journal);
    LoudSpeaker& loud = scene.CreateObject("loud").AddComponent<LoudSpeaker>(journal);
};

TEST_F(DelegateTest, EqualWhenTheSameMethodOfTheSameObject) {
    const Delegate<int> say(first, &Speaker::Say);
    EXPECT_EQ(say, Delegate<int>(first, &Speaker::Say));
    EXPECT_NE(say, Delegate<int>(first, &Speaker::Shout));
    EXPECT_NE(say, Delegate<int>(second, &Speaker::Say));
    EXPECT_NE(say, Delegate<int>());
    EXPECT_EQ(Delegate<int>(), Delegate<int>());
    // The object seen through its own type or its base is the same target.
    EXPECT_EQ(Delegate<int>(loud, &Speaker::Say), Delegate<int>(static_cast<Speaker&>(loud), &Speaker::Say));
}

TEST_F(DelegateTest, CallsItsTargetUntilTheTargetIsDestroyed) {
    const Delegate<int> say(first, &Speaker::Say);
    say.Invoke(1);
    // An empty delegate ignores the call, so no 2 reaches the journal.
    Delegate<int>().Invoke(2);
    engine.DestroyNow(first.GetSceneObject());
    EXPECT_FALSE(say.TargetAlive());
    say.Invoke(3);
    EXPECT_EQ(journal, "1");
}

TEST_F(DelegateTest, SubscribesAsADirectSubscriptionWouldAndTakesEitherOffAgain) {
    Event<int> event;
    const Delegate<int> say(first, &Speaker::Say);
    say.SubscribeTo(event);
    // The same target and method again, so 5 is heard twice. Each unsubscription takes off one: 6
    // is heard once, 7 not at all.
    event.Add(&first, &Speaker::Say);
    event.Invoke(5);
    say.UnsubscribeFrom(event);
    event.Invoke(6);
    say.UnsubscribeFrom(event);
    event.Invoke(7);
    EXPECT_EQ(journal, "556");
    EXPECT_TRUE(event.Empty());
}

}  // namespace
}  // namespace legion
