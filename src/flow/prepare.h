#pragma once
// The start-up component of the first scene: stamps the login times, starts the
// app-events analytics SDK and loads the play scene. (Unrelated to GamePhase::Prepare.)
#include "platform/core/component.h"

namespace game {

class Prepare : public platform::Component {
public:
    void Start() override;

    static void FirstLoginMark();
    static void LoginMark();
};

}  // namespace game
