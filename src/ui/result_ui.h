#pragma once
// A plain end panel with a retry action.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace platform::ui {
class Button;
}

namespace game {

class ResultUI : public platform::Component {
public:
    platform::Ref<platform::ui::Button> retryButton;     // set in the scene
    platform::Ref<platform::ui::Button> continueButton;  // set in the scene

    void ShowResult();
    // Tap sound, then the game manager's ReloadLevel.
    void Retry();
};

}  // namespace game
