/*
 * Plays one toast as a routine that awaits its parts in order: fade in, hold, fade out, then the
 * node is switched off. With the default fades a 1 s toast takes about 0.2 + 1 + 0.2 = 1.4 s.
 */
#include "ui/toast.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"

namespace game {

using platform::Routine;

void Toast::ShowToast(const std::string& text, float duration) {
    GetNode()->SetActive(true);
    StartRoutine(showToastCOR(text, duration));
}

// The text is taken by value because the routine outlives the call that started it.
Routine Toast::showToastCOR(std::string text, float duration) {
    // Remembered so that the label gets this color back once the toast ends.
    platform::Color color = toastText ? toastText->color : platform::Color::White();
    if (toastText) toastText->text = text;
    co_await fadeInAndOut(true, fadeDuration);
    float counter = 0;
    while (counter < duration) {
        counter += platform::GetTime().deltaTime;
        co_await platform::NextFrame();
    }
    co_await fadeInAndOut(false, fadeDuration);
    if (toastText) toastText->color = color;
    GetNode()->SetActive(false);
}

Routine Toast::fadeInAndOut(bool fadeIn, float duration) {
    float from = fadeIn ? 0.f : 1.f;
    float to = fadeIn ? 1.f : 0.f;
    float counter = 0;
    while (counter < duration) {
        counter += platform::GetTime().deltaTime;
        float t = std::clamp(counter / duration, 0.f, 1.f);
        if (cg) cg->alpha = from + (to - from) * t;
        co_await platform::NextFrame();
    }
}

}  // namespace game
