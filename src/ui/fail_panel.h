#pragma once
// The fail screen after the heel broke: only a retry of the same level.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace platform {
class Node;
}

namespace game {

class FailPanel : public platform::Component {
public:
    platform::Ref<platform::Node> failBg;    // set in the scene
    platform::Ref<platform::Node> titleImg;  // set in the scene
    platform::Ref<platform::Node> retryBtn;  // set in the scene; bound to RetryBtnOnClick

    void Start() override;
    void ShowPanel();
    // Reloads the same level (stored level and money unchanged).
    void RetryBtnOnClick();

private:
    bool shown = false;
};

}  // namespace game
