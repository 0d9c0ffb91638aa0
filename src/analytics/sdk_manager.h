#pragma once
// The game's facade for the app-events analytics SDK. Event names and parameter keys are
// the services' wire vocabulary and are sent exactly as written here.
#include <string>

namespace game {

class SDKManager {
public:
    // Called once at start-up: initialises the SDK (or re-activates an initialised one).
    static void InitAppEvents();
    static void InitCallback();

    // "fb_mobile_level_achieved" {"fb_level": level}; dropped while not initialised.
    static void LogAchievedLevelEvent(const std::string& level);

    // Not used by the game; handed to the SDK as they are.
    static void LogCompletedRegistrationEvent(const std::string& registrationMethod);
    static void LogCompletedTutorialEvent(const std::string& contentId, bool success);
    static void LogUnlockedAchievementEvent(const std::string& description);
    static void LogInitiatedCheckoutEvent(const std::string& contentId,
                                          const std::string& contentType, int numItems,
                                          bool paymentInfoAvailable, const std::string& currency,
                                          double totalPrice);
    static void LogPurchasedEvent(int numItems, const std::string& contentType,
                                  const std::string& contentId, const std::string& currency,
                                  double price);

    // Attribution events of the game manager: {"af_level": level}.
    static void SendAttributionLevelEvent(const std::string& eventName, int level);
};

}  // namespace game
