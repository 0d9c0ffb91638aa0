#pragma once
// Alpha and interaction over a node's subtree. Nested groups multiply their alpha; any
// non-interactable group above a button makes it non-interactable (and dimmed).
#include "platform/core/component.h"

namespace platform::ui {

class CanvasGroup final : public Component {
public:
    float alpha = 1;  // 0..1, multiplies into every vertex colour below
    bool interactable = true;
    // False: the subtree's graphics let pointers through (no hits, not "over UI").
    bool blocksRaycasts = true;
};

}  // namespace platform::ui
