/*
 * Runs click callbacks and works out whether a button may react. A click plays one tap sound at
 * most, then calls the listeners; an exception from one is logged and the rest still run.
 */
#include "platform/ui/button.h"

#include <exception>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_system.h"

namespace platform::ui {

void UIEvent::Invoke() const {
    // A listener may add or clear listeners (a panel rebinding itself): call a copy.
    auto calls = listeners;
    for (auto& fn : calls) {
        if (!fn) continue;
        try {
            fn();
        } catch (const std::exception& e) {
            Log(std::string("UI: click listener threw: ") + e.what());
        } catch (...) {
            Log("UI: click listener threw");
        }
    }
}

// Clears a held press, so a button disabled mid-press does not come back drawn at pressedScale.
void Button::OnDisable() {
    pressed = false;
    pointerOver = false;
}

bool Button::IsInteractable() const {
    if (!interactable || !IsActiveAndEnabled()) return false;
    // Starts at the button's own node, so a group beside the button counts too; disabled groups
    // are passed over.
    for (Node* n = GetNode(); n; n = n->Parent())
        if (auto* group = n->GetComponent<CanvasGroup>();
            group && group->Enabled() && !group->interactable)
            return false;
    return true;
}

void Button::Click() {
    if (playTapSound) {
        const auto& fallback = Engine::Get().GetSystem<UISystem>().DefaultTapSound();
        if (tapSound)
            tapSound();
        else if (fallback)
            fallback();
    }
    onClick.Invoke();
}

}  // namespace platform::ui
