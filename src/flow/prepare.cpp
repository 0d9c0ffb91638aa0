#include "flow/prepare.h"

#include "analytics/sdk_manager.h"
#include "data/login_time.h"
#include "flow/g.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace game {

void Prepare::Start() {
    FirstLoginMark();
    LoginMark();
    SDKManager::InitAppEvents();
    platform::Engine::Get().LoadScene(G::Scenes::PLAY_SCENE);
}

void Prepare::FirstLoginMark() {
    if (platform::Prefs::HasKey(G::FIRST_LOGIN_TIME)) return;
    LocalNow now = ReadLocalNow();
    // A write the store could not save has logged why; it is not reported as saved.
    if (platform::Prefs::SetString(G::FIRST_LOGIN_TIME, ToStoredText(now)))
        platform::Log("Saving first login time:" + ToLocalText(now));
}

void Prepare::LoginMark() {
    LocalNow now = ReadLocalNow();
    if (platform::Prefs::SetString(G::LOGIN_TIME, ToStoredText(now)))
        platform::Log("Saving login time:" + ToLocalText(now));
}

}  // namespace game
