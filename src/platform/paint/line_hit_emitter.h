#pragma once
// While enabled, hands its sphere brush the segment between two points on its node,
// `rate` times a second (late in the frame, after the game moved the node). When the
// segment moved since the last hand-over, the sweep between them is painted too, in steps
// of `sweepSpacing` brush radii, so a fast stroke leaves no gaps.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform::paint {

class SphereBrush;

class LineHitEmitter : public Component {
public:
    Vec3 start{0, 0, 0};     // local points on this node
    Vec3 end{0, -0.1f, 0};
    float rate = 60;         // hand-overs per second
    float sweepSpacing = 0.6f;
    int maxSweepSteps = 24;  // per hand-over; a teleport paints no trail longer than this
    // Empty: the brush on this node.
    Ref<SphereBrush> brush;

    void OnEnable() override;
    void LateUpdate() override;

    // Hands the brush the current segment now (and the sweep from the last one); returns
    // the texels changed.
    int Emit();
    // Frames with a hand-over since enabled.
    int EmitCount() const { return emits; }

private:
    SphereBrush* Brush() const;
    float timer = 0;
    bool firstDue = true;
    int emits = 0;
    bool hasLast = false;
    Vec3 lastStart{0, 0, 0}, lastEnd{0, 0, 0};
};

}  // namespace platform::paint
