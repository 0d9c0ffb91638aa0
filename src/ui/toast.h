#pragma once
// The toast on "Canvas"/"Toast": inactive unless a toast runs.
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace platform::ui {
class CanvasGroup;
class Text;
}  // namespace platform::ui

namespace game {

class Toast : public platform::Component {
public:
    float fadeDuration = 0.2f;  // seconds, for the fade in and again for the fade out
    platform::Ref<platform::ui::CanvasGroup> cg;
    platform::Ref<platform::ui::Text> toastText;

    // Activates the toast's node and starts its show routine.
    void ShowToast(const std::string& text, float duration);

private:
    platform::Routine showToastCOR(std::string text, float duration);
    platform::Routine fadeInAndOut(bool fadeIn, float duration);
};

}  // namespace game
