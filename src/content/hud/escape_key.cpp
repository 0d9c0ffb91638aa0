/*
 * On the frame Escape goes down, walks the buttons in list order, skips those that are gone,
 * hidden or not interactable, and fires the click of the first one left.
 */
#include "content/hud/escape_key.h"

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"

namespace content {

void EscapeKey::Update() {
    if (!platform::Engine::Get().GetInput().GetKeyDown(platform::Key::Escape)) return;
    for (const auto& ref : buttons) {
        platform::Node* node = ref.Get();
        auto* button = node ? node->GetComponent<platform::ui::Button>() : nullptr;
        if (!button || !node->ActiveInHierarchy() || !button->IsInteractable()) continue;
        button->onClick.Invoke();
        return;
    }
}

}  // namespace content
