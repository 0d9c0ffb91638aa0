#pragma once
// Tints the background per level: entry (level - 1) mod count of colorCache goes to the
// "_Color" of the node renderer's own material at every level start.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "workshop/gui_event_dispatcher.h"

namespace game {

class BackgroundColor : public platform::Component {
public:
    std::vector<platform::Color> colorCache;

    void ChangeColor(const std::any& param = {});

    // Registers for StartLevel when created, so the first level start (sent on the state
    // machine's first frame) already finds it.
    void Awake() override;
    void OnDestroy() override;

private:
    GUIEventCallback listener;
};

}  // namespace game
