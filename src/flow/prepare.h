#pragma once
// The start-up component of the first scene: stamps the login times, starts the
// app-events analytics SDK and loads the play scene, all at the end of the first frame,
// once that frame is on the screen. (Unrelated to GamePhase::Prepare.)
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace game {

class Prepare : public platform::Component {
public:
    void Start() override;

    static void FirstLoginMark();
    static void LoginMark();

private:
    platform::Routine AfterFirstFrame();
};

}  // namespace game
