#pragma once
// Colour painting: after the "TurningToPainting" animation the player paints the slowly
// turning workpiece with the chosen colour, every frame the finger is down.
#include "platform/core/node.h"
#include "platform/core/routine.h"
#include "workshop/play_state.h"

namespace game {

class PaintingController;
class Painter;

class ColorPaintingState : public PlayState {
public:
    ColorPaintingState(PlaySystem* system, PaintingController* target, Painter* painter);

    platform::Ref<PaintingController> target;
    platform::Ref<Painter> painter;
    platform::Ref<platform::Node> targetTransform;

    void ChangePainterColor(platform::Color color);

    void Enter() override;
    void Exit() override;
    void Update() override;
    void Reset() override;

    // Seconds between the end of the transition animation and the painting controls.
    static constexpr float kSettle = 0.25f;

private:
    static platform::Routine Schedule(platform::Ref<PaintingController> target,
                                      platform::Ref<Painter> painter);
};

}  // namespace game
