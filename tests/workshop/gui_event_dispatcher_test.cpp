// The workshop's event bus: registration order, removal of the last occurrence, keys that
// go with their last listener, payloads of the wrong type.
#include "workshop/gui_event_dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "support/engine_fixture.h"

namespace {

using game::GUIEventCallback;
using game::GUIEventDispatcher;
using game::GUIEventID;

class GUIEventDispatcherTest : public testsupport::EngineTest {
protected:
    GUIEventDispatcher& Bus() { return GUIEventDispatcher::Instance(); }
    // The callback writes its tag into calls, so the tests read the order of calls as a list of
    // names. Each Note makes a callback with an identity of its own, even for the same tag, so a
    // test that wants to remove one has to keep it. It captures this and must not run after the
    // fixture is gone.
    GUIEventCallback Note(std::string tag) {
        return GUIEventCallback([this, tag](const std::any&) { calls.push_back(tag); });
    }
    std::vector<std::string> calls;
};

TEST_F(GUIEventDispatcherTest, NotifyWithoutListenersDoesNothing) {
    Bus().NotifyEvent(GUIEventID::StartLevel);
    // Notifying must not create an entry for the event as a side effect.
    EXPECT_FALSE(Bus().HasKey(GUIEventID::StartLevel));
}

TEST_F(GUIEventDispatcherTest, ListenersRunInRegistrationOrderAndTwiceWhenRegisteredTwice) {
    GUIEventCallback a = Note("a"), b = Note("b");
    Bus().RegisterEvent(GUIEventID::EnterTurning, a);
    Bus().RegisterEvent(GUIEventID::EnterTurning, b);
    Bus().RegisterEvent(GUIEventID::EnterTurning, a);
    // A listener on another event, whose tag must not turn up below.
    Bus().RegisterEvent(GUIEventID::ExitTurning, Note("other"));
    Bus().NotifyEvent(GUIEventID::EnterTurning);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));
}

TEST_F(GUIEventDispatcherTest, RemoveTakesTheLastOccurrenceAndTheKeyGoesWithTheLastListener) {
    GUIEventCallback a = Note("a"), b = Note("b");
    Bus().RegisterEvent(GUIEventID::UpdateMoney, a);
    Bus().RegisterEvent(GUIEventID::UpdateMoney, b);
    Bus().RegisterEvent(GUIEventID::UpdateMoney, a);
    // From a, b, a the last a goes and a, b is left. Taking the first instead would leave b, a, so
    // the order checked below tells the two apart.
    Bus().RemoveEvent(GUIEventID::UpdateMoney, a);
    Bus().NotifyEvent(GUIEventID::UpdateMoney, int32_t(5));
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

    // A callback of the same code is another callback: removing it removes nothing.
    Bus().RemoveEvent(GUIEventID::UpdateMoney, Note("a"));
    EXPECT_EQ(Bus().ListenerCount(GUIEventID::UpdateMoney), 2u);

    Bus().RemoveEvent(GUIEventID::UpdateMoney, a);
    Bus().RemoveEvent(GUIEventID::UpdateMoney, b);
    EXPECT_FALSE(Bus().HasKey(GUIEventID::UpdateMoney));
    calls.clear();
    Bus().NotifyEvent(GUIEventID::UpdateMoney, int32_t(5));
    EXPECT_TRUE(calls.empty());
}

TEST_F(GUIEventDispatcherTest, AListenerThatSendsAnEventRunsItsListenersFirst) {
    Bus().RegisterEvent(GUIEventID::StartEvaluating, GUIEventCallback([&](const std::any&) {
                            calls.push_back("score");
                            Bus().NotifyEvent(GUIEventID::LetTryAgain);
                            calls.push_back("after");
                        }));
    Bus().RegisterEvent(GUIEventID::LetTryAgain, Note("try again"));
    // The inner event is delivered on the spot and not queued: "try again" lands between the two
    // entries the outer listener writes.
    Bus().NotifyEvent(GUIEventID::StartEvaluating, 0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"score", "try again", "after"}));
}

TEST_F(GUIEventDispatcherTest, ListenersAddedDuringANotifyWaitForTheNextOne) {
    Bus().RegisterEvent(GUIEventID::StartLevel, GUIEventCallback([&](const std::any&) {
                            calls.push_back("first");
                            Bus().RegisterEvent(GUIEventID::StartLevel, Note("late"));
                        }));
    // The listener adds to the same event's list while that event is being sent. The pass keeps to
    // the listeners it started with; otherwise "late" would follow "first" in calls.
    Bus().NotifyEvent(GUIEventID::StartLevel);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST_F(GUIEventDispatcherTest, ClearEventDropsEveryKey) {
    Bus().RegisterEvent(GUIEventID::StartLevel, Note("a"));
    Bus().RegisterEvent(GUIEventID::LetTryAgain, Note("b"));
    Bus().ClearEvent();
    Bus().NotifyEvent(GUIEventID::StartLevel);
    Bus().NotifyEvent(GUIEventID::LetTryAgain);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(Bus().HasKey(GUIEventID::StartLevel));
}

TEST_F(GUIEventDispatcherTest, APayloadIsReadAsItsTypeAndAnotherTypeIsRefused) {
    std::any money = int32_t(740);
    ASSERT_NE(game::EventPayload<int32_t>(money, GUIEventID::UpdateMoney), nullptr);
    EXPECT_EQ(*game::EventPayload<int32_t>(money, GUIEventID::UpdateMoney), 740);
    platform::ScopedLogCapture log;
    // The value is an int32_t and is not converted: asking for a float gives null. An empty
    // payload has no type at all and is refused the same way, so listeners have to test the
    // pointer before they read it.
    EXPECT_EQ(game::EventPayload<float>(money, GUIEventID::UpdateMoney), nullptr);
    EXPECT_EQ(game::EventPayload<float>(std::any{}, GUIEventID::StartEvaluating), nullptr);
    EXPECT_TRUE(log.Contains("payload of another type"));
}

}  // namespace
