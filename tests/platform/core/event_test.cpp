/*
 * Pins down how an event keeps its subscriptions: the order of calls, duplicates, removal, and
 * what happens when callbacks change the event or targets are destroyed. Listeners and lambdas
 * each append a character to the fixture's journal, so the expected string shows both who was
 * called and in what order. A table of short scripts covers plain adding, removing and invoking,
 * and separate tests cover the rest.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/core/event.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace legion {
namespace {

// A listener that writes its name into a journal when called.
class Listener : public Component {
public:
    Listener(std::string& journalRef, char nameChar) : journal(journalRef), name(nameChar) {}
    void Hear(int) { journal += name; }
    // Writes the name in upper case, 'a' (97) becoming 'A' (65), so the journal tells this method
    // from Hear. It works only for names that are lower-case ASCII letters.
    void Other(int) { journal += static_cast<char>(name - 32); }
    std::string& journal;
    char name;
};

struct EventTest : ::testing::Test {
    Engine engine;
    Scene& scene = engine.CreateScene("Test");
    // Must come before a and b, whose initialisers pass it on by reference.
    std::string journal;
    Listener& a = Make('a');
    Listener& b = Make('b');

    Listener& Make(char name) { return scene.CreateObject(std::string(1, name)).AddComponent<Listener>(journal, name); }
};

// Each step: 'A' adds a.Hear, 'B' adds b.Hear, 'O' adds a.Other, 'a'/'b'/'o' remove the same,
// 'i' invokes. The journal shows who was called.
struct Case {
    const char* steps;
    const char* expected;
};

class EventTableTest : public EventTest, public ::testing::WithParamInterface<Case> {};

TEST_P(EventTableTest, AddRemoveInvoke) {
    Event<int> e;
    for (const char* s = GetParam().steps; *s; ++s) {
        switch (*s) {
            case 'A': e.Add(&a, &Listener::Hear); break;
            case 'B': e.Add(&b, &Listener::Hear); break;
            case 'O': e.Add(&a, &Listener::Other); break;
            // Given "ABAai", the list is a, b, a and the last one goes, which leaves "ab|".
            // Dropping the first instead would show as "ba|".
            case 'a': e.Remove(&a, &Listener::Hear); break;
            case 'b': e.Remove(&b, &Listener::Hear); break;
            case 'o': e.Remove(&a, &Listener::Other); break;
            case 'i':
                e.Invoke(0);
                // Closes each invoke, so one that calls nobody still leaves a mark.
                journal += '|';
                break;
        }
    }
    EXPECT_EQ(journal, GetParam().expected);
}

// The index in front keeps apart the names of scripts that differ only in case, such as ABi and
// Abi. Steps may hold only letters, digits and underscores, since they become part of a test name.
INSTANTIATE_TEST_SUITE_P(Cases, EventTableTest,
                         ::testing::Values(Case{"i", "|"},        // empty: nothing
                                           Case{"ABi", "ab|"},    // subscription order
                                           Case{"AAi", "aa|"},    // duplicates allowed
                                           Case{"AAai", "a|"},    // one removal each
                                           Case{"ABAai", "ab|"},  // removes the most recent
                                           Case{"ABaBbi", "b|"},  // interleaved
                                           Case{"Abi", "a|"},     // removing an absent one
                                           Case{"AOai", "A|"},    // same target, other method
                                           Case{"AOoi", "a|"}),   // is a different delegate
                         [](const auto& p) { return std::to_string(p.index) + "_" + p.param.steps; });

TEST_F(EventTest, RemovalDuringInvokeAffectsOnlyLaterInvokes) {
    Event<int> e;
    // Declared ahead of the lambda, which captures it by reference: the token is known only once
    // Add has returned.
    EventToken self;
    self = e.Add([&](int) {
        journal += 's';
        e.Remove(self);
        e.Remove(&b, &Listener::Hear);
    });
    e.Add(&b, &Listener::Hear);
    e.Invoke(0);  // the snapshot still holds b
    // Both subscriptions are gone by now, so the journal stays "sb".
    e.Invoke(0);
    EXPECT_EQ(journal, "sb");
}

TEST_F(EventTest, AdditionDuringInvokeWaitsForTheNextInvoke) {
    Event<int> e;
    e.Add([&](int) {
        journal += 'x';
        e.Add(&a, &Listener::Hear);
    });
    e.Invoke(0);
    EXPECT_EQ(journal, "x");
    journal.clear();
    // The callback adds a second a here, but only the one from the first invoke is called.
    e.Invoke(0);
    EXPECT_EQ(journal, "xa");
}

TEST_F(EventTest, DestroyedTargetsAndOwnersAreSkipped) {
    Event<int> e;
    e.Add(&a, &Listener::Hear);
    e.Add(&b, &Listener::Hear);
    // The last argument makes a the lambda's owner: it is skipped once a is gone, though it never
    // touches a itself.
    e.Add([&](int) { journal += 'l'; }, &a);
    engine.Destroy(a.GetSceneObject());
    // Destroy alone waits for the end of the frame; this carries it out without a tick.
    engine.FlushDestroyed();
    e.Invoke(0);
    EXPECT_EQ(journal, "b");
}

TEST_F(EventTest, ClearingFromInsideACallbackIsSafe) {
    Event<int> e;
    e.Add([&](int) {
        journal += '1';
        e.Clear();
    });
    e.Add([&](int) { journal += '2'; });
    // This round still reaches '2' after the clear, and the next finds nothing to call, hence
    // "12".
    e.Invoke(0);
    e.Invoke(0);
    EXPECT_EQ(journal, "12");
    EXPECT_TRUE(e.Empty());
}

}  // namespace
}  // namespace legion
