#pragma once
// A clickable element. Needs a raycast-target graphic on its node or below it (usually an
// Image). The UI system routes pointer input (fingers, or the mouse when no finger
// touches) right after the input poll (frame step 2, before any Start or Update): a
// button sees a press on the frame it begins and clicks on the frame the same pointer is
// released over it (a drag off and back on still clicks). While held it draws at
// pressedScale around its pivot; the node's own scale is left to tweens, and the hit area
// does not shrink.
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform::ui {

// A list of callbacks, called in the order they were added.
class UIEvent {
public:
    void AddListener(std::function<void()> fn) { listeners.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners.clear(); }
    size_t ListenerCount() const { return listeners.size(); }
    void Invoke() const;

private:
    std::vector<std::function<void()>> listeners;
};

class Button final : public Component {
public:
    UIEvent onClick;
    bool interactable = true;
    // Drawing scale while a pointer holds the button down over it.
    float pressedScale = 0.95f;
    // Multiplies the colours of the button's subtree while it is not interactable.
    Color disabledTint{0.82f, 0.82f, 0.82f, 0.55f};
    // Played on every click before the listeners; empty: the UI system's default hook.
    std::function<void()> tapSound;
    bool playTapSound = true;

    void OnDisable() override;

    // Own flag, enabled, and every canvas group above it interactable.
    bool IsInteractable() const;
    // Held down by a pointer that is still over it.
    bool IsPressed() const { return pressed && pointerOver; }
    float VisualScale() const { return IsPressed() ? pressedScale : 1.f; }

private:
    friend class UISystem;
    void Click();

    bool pressed = false;
    bool pointerOver = false;
};

}  // namespace platform::ui
