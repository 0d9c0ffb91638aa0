/*
 * Starts the app-events SDK and turns moments of the game into events: a fixed name, key and value
 * pairs and, for a checkout or a purchase, a sum. The class keeps no state of its own; readiness
 * is asked of the SDK object, which is fetched anew in each call. Level attribution goes to a
 * separate service, without a look at that readiness.
 */
#include "analytics/sdk_manager.h"

#include "platform/analytics/analytics.h"
#include "platform/core/log.h"

namespace game {

namespace pa = platform::analytics;

void SDKManager::InitAppEvents() {
    auto& sdk = pa::AppEvents();
    // ActivateApp runs only once IsInitialized holds: at once for an SDK that is already up,
    // otherwise from InitCallback.
    if (sdk.IsInitialized())
        sdk.ActivateApp();
    else
        sdk.Init(&SDKManager::InitCallback);
}

void SDKManager::InitCallback() {
    auto& sdk = pa::AppEvents();
    // The callback receives no result, so success is read back from the SDK; a failure is logged
    // and not retried here.
    if (sdk.IsInitialized())
        sdk.ActivateApp();
    else
        platform::Log("Failed to initialise the app-events SDK");
}

void SDKManager::LogAchievedLevelEvent(const std::string& level) {
    auto& sdk = pa::AppEvents();
    // A level reached before initialisation is dropped, not queued.
    if (!sdk.IsInitialized()) return;
    sdk.LogAppEvent("fb_mobile_level_achieved", std::nullopt, {{"fb_level", level}});
}

void SDKManager::LogCompletedRegistrationEvent(const std::string& registrationMethod) {
    pa::AppEvents().LogAppEvent("fb_mobile_complete_registration", std::nullopt,
                                {{"fb_registration_method", registrationMethod}});
}

void SDKManager::LogCompletedTutorialEvent(const std::string& contentId, bool success) {
    // The flag travels as the integer 1 or 0.
    pa::AppEvents().LogAppEvent(
        "fb_mobile_tutorial_completion", std::nullopt,
        {{"fb_content_id", contentId}, {"fb_success", int64_t{success ? 1 : 0}}});
}

void SDKManager::LogUnlockedAchievementEvent(const std::string& description) {
    pa::AppEvents().LogAppEvent("fb_mobile_achievement_unlocked", std::nullopt,
                                {{"fb_description", description}});
}

void SDKManager::LogInitiatedCheckoutEvent(const std::string& contentId,
                                           const std::string& contentType, int numItems,
                                           bool paymentInfoAvailable, const std::string& currency,
                                           double totalPrice) {
    pa::AppEvents().LogAppEvent(
        "fb_mobile_initiated_checkout", static_cast<float>(totalPrice),
        {{"fb_content_id", contentId},
         {"fb_content_type", contentType},
         {"fb_num_items", int64_t{numItems}},
         {"fb_payment_info_available", int64_t{paymentInfoAvailable ? 1 : 0}},
         {"fb_currency", currency}});
}

// contentType precedes contentId here, the reverse of LogInitiatedCheckoutEvent; both are strings,
// so swapped arguments still compile.
void SDKManager::LogPurchasedEvent(int numItems, const std::string& contentType,
                                   const std::string& contentId, const std::string& currency,
                                   double price) {
    pa::AppEvents().LogPurchase(static_cast<float>(price), currency,
                                {{"fb_num_items", int64_t{numItems}},
                                 {"fb_content_type", contentType},
                                 {"fb_content_id", contentId},
                                 {"fb_currency", currency}});
}

void SDKManager::SendAttributionLevelEvent(const std::string& eventName, int level) {
    // The level is sent as text: 12 becomes "12".
    pa::Attribution().SendEvent(eventName, {{"af_level", std::to_string(level)}});
}

}  // namespace game
