#include "flow/prepare.h"

#include "analytics/sdk_manager.h"
#include "data/login_time.h"
#include "flow/g.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace game {

void Prepare::Start() {
    StartRoutine(AfterFirstFrame());
}

// A store write can wait on the disk for as long as the whole window took to open, so the
// marks come after the start-up frame is presented; the play scene is still built at the
// end of this same frame, as a load asked for during a frame always is.
platform::Routine Prepare::AfterFirstFrame() {
    co_await platform::EndOfFrame();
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
