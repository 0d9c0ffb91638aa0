#pragma once
// The desktop's Esc key as a control of the screen: it presses the first of its buttons
// that a finger could press now (shown and interactable), so Esc does what a tap on that
// control does (closes the settings, else opens them; leaves the workshop).
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace content {

class EscapeKey : public platform::Component {
public:
    // In order of precedence: the topmost control first.
    std::vector<platform::Ref<platform::Node>> buttons;

    void Update() override;
};

}  // namespace content
