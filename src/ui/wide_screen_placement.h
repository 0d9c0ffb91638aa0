#pragma once
// Moves a UI element to another anchored position while the window is wide (about 3:2 or
// wider). There the step's 3D object rises into the band a portrait layout keeps for its
// cards, while the middle of the top row is free; the element goes back when the window
// narrows again.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace game {

class WideScreenPlacement : public platform::Component {
public:
    platform::Vec2 widePosition{0, 0};  // anchored position, reference units
    float wideAspect = 1.5f;            // window width / height from which widePosition holds

    void Awake() override;  // takes the authored anchored position as the tall one
    void LateUpdate() override;

    // True for a window of this size.
    bool IsWide(platform::Vec2 screen) const;

private:
    platform::Vec2 tallPosition{0, 0};
};

}  // namespace game
