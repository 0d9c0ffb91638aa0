/*
 * Checks which analytics events the static SDKManager facade lets through, and under what names,
 * keys and values. Most tests read them back from a recorder that stands in for the SDKs; one
 * installs a hand-written SDK to separate the facade's own checks from those of the SDK behind it.
 * With the recorder, initialisation completes only in a later Step(), so tests that need a ready
 * SDK call InitAppEvents and then Step before logging.
 */
#include "analytics/sdk_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/analytics/analytics.h"
#include "platform/core/log.h"
#include "support/engine_fixture.h"

namespace {

namespace pa = platform::analytics;
using game::SDKManager;

class SDKManagerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A new recorder for each test, so event counts and indexes start from zero.
        rec = pa::UseRecorder();
    }
    std::shared_ptr<pa::Recorder> rec;
};

TEST_F(SDKManagerTest, LevelEventIsDroppedUntilTheSdkHasInitialised) {
    SDKManager::InitAppEvents();
    SDKManager::LogAchievedLevelEvent("1");
    EXPECT_TRUE(rec->events.empty());
    Step();
    // The completion activated the app.
    ASSERT_EQ(rec->events.size(), 1u);
    EXPECT_EQ(rec->events[0].name, "fb_mobile_activate_app");
    SDKManager::LogAchievedLevelEvent("3");
    // Two events, not three: the level "1" logged before initialisation was dropped for good
    // rather than queued and sent later.
    ASSERT_EQ(rec->events.size(), 2u);
    EXPECT_EQ(rec->events[1].name, "fb_mobile_level_achieved");
    EXPECT_EQ(pa::ParamText(rec->events[1].params, "fb_level"), "3");
    EXPECT_FALSE(rec->events[1].valueToSum);
    // A second start-up call only re-activates.
    SDKManager::InitAppEvents();
    // No Step() in between: on an initialised SDK the activation is recorded during the call
    // itself.
    EXPECT_EQ(rec->events.back().name, "fb_mobile_activate_app");
}

// An SDK that takes whatever it is handed, initialised or not (a real one may queue early
// events): the facade itself must hold the level event back.
class TakingSdk final : public pa::AppEventsSdk {
public:
    // The log is borrowed, so the test's vector has to outlive every call made on this SDK.
    explicit TakingSdk(std::vector<std::string>* log) : log(log) {}
    bool IsInitialized() const override { return initialized; }
    // Completes at once and leaves initialized as it was, so the callback can run while the SDK
    // still reports that it is not ready. The check is needed because calling an empty
    // std::function throws.
    void Init(std::function<void()> onComplete) override {
        log->push_back("init");
        if (onComplete) onComplete();
    }
    void ActivateApp() override { log->push_back("activate"); }
    void LogAppEvent(const std::string& name, std::optional<float>, const pa::Params&) override {
        log->push_back(name);
    }
    void LogPurchase(float, const std::string&, const pa::Params&) override {
        log->push_back("purchase");
    }
    bool initialized = false;
    std::vector<std::string>* log;
};

TEST_F(SDKManagerTest, FacadeChecksInitialisationOnlyForTheLevelEvent) {
    using Log = std::vector<std::string>;
    Log calls;
    auto sdk = std::make_unique<TakingSdk>(&calls);
    // Taken before the move, which leaves sdk empty; the test needs it later to flip initialized.
    TakingSdk* fake = sdk.get();
    pa::SetAppEvents(std::move(sdk));

    SDKManager::InitAppEvents();  // completes without initialising: no activation
    SDKManager::LogAchievedLevelEvent("3");
    SDKManager::LogUnlockedAchievementEvent("x");  // the others go out unchecked
    SDKManager::LogPurchasedEvent(1, "t", "c", "EUR", 1);
    // The missing "activate" shows that the completion callback asks IsInitialized instead of
    // trusting that it was called, and the missing level event shows the facade's own guard.
    EXPECT_EQ(calls, (Log{"init", "fb_mobile_achievement_unlocked", "purchase"}));

    calls.clear();
    fake->initialized = true;
    SDKManager::InitAppEvents();  // already initialised: only activates
    SDKManager::LogAchievedLevelEvent("3");
    EXPECT_EQ(calls, (Log{"activate", "fb_mobile_level_achieved"}));
}

TEST_F(SDKManagerTest, FailedInitialisationIsLogged) {
    // Replaces the fixture's recorder, and rec must follow it, or the final check would look at
    // one that no longer receives events.
    rec = pa::UseRecorder(/*failInit=*/true);
    platform::ScopedLogCapture log;
    SDKManager::InitAppEvents();
    Step();
    EXPECT_TRUE(log.Contains("Failed to initialise"));
    SDKManager::LogAchievedLevelEvent("2");
    // Empty means that neither the activation nor the level event got out after the failure.
    EXPECT_TRUE(rec->events.empty());
}

TEST_F(SDKManagerTest, FacadeEventsCarryTheirNamesAndKeys) {
    SDKManager::InitAppEvents();
    Step();
    // Drops the activation event so that the indexes below start at the first facade call.
    rec->events.clear();
    SDKManager::LogCompletedRegistrationEvent("email");
    SDKManager::LogCompletedTutorialEvent("t1", true);
    SDKManager::LogUnlockedAchievementEvent("first shoe");
    SDKManager::LogInitiatedCheckoutEvent("c9", "shoe", 2, false, "EUR", 4.25);
    SDKManager::LogPurchasedEvent(3, "heel", "h1", "USD", 1.5);
    ASSERT_EQ(rec->events.size(), 5u);

    EXPECT_EQ(rec->events[0].name, "fb_mobile_complete_registration");
    EXPECT_EQ(pa::ParamText(rec->events[0].params, "fb_registration_method"), "email");
    EXPECT_EQ(rec->events[1].name, "fb_mobile_tutorial_completion");
    // The success flag travels as an integer, true as 1; std::get would throw if the parameter
    // held another type.
    EXPECT_EQ(std::get<int64_t>(rec->events[1].params[1].second), 1);
    EXPECT_EQ(rec->events[2].name, "fb_mobile_achievement_unlocked");
    EXPECT_EQ(pa::ParamText(rec->events[2].params, "fb_description"), "first shoe");

    const auto& checkout = rec->events[3];
    EXPECT_EQ(checkout.name, "fb_mobile_initiated_checkout");
    // The price goes out as given, not multiplied by the count: two items at 4.25 still report
    // 4.25.
    EXPECT_FLOAT_EQ(static_cast<float>(*checkout.valueToSum), 4.25f);
    std::vector<std::string> keys;
    for (auto& [k, v] : checkout.params) keys.push_back(k);
    // Order matters as well as presence, since the checks below pick the item count and the
    // payment flag by position.
    EXPECT_EQ(keys, (std::vector<std::string>{"fb_content_id", "fb_content_type", "fb_num_items",
                                              "fb_payment_info_available", "fb_currency"}));
    EXPECT_EQ(std::get<int64_t>(checkout.params[2].second), 2);
    EXPECT_EQ(std::get<int64_t>(checkout.params[3].second), 0);

    const auto& purchase = rec->events[4];
    EXPECT_EQ(purchase.currency, "USD");
    EXPECT_FLOAT_EQ(static_cast<float>(*purchase.valueToSum), 1.5f);
    EXPECT_EQ(purchase.params[0].first, "fb_num_items");
    // The currency is sent twice, as the event's own field and as a parameter.
    EXPECT_EQ(purchase.params[3].first, "fb_currency");
}

// Neither InitAppEvents nor Step is called, so attribution depends on no start-up and is recorded
// during the call.
TEST_F(SDKManagerTest, AttributionEventsGoOutUnconditionally) {
    SDKManager::SendAttributionLevelEvent("LevelComplete", 12);
    ASSERT_EQ(rec->Of("attribution").size(), 1u);
    EXPECT_EQ(rec->events[0].name, "LevelComplete");
    EXPECT_EQ(pa::ParamText(rec->events[0].params, "af_level"), "12");
}

}  // namespace
