#include "platform/paint/line_hit_emitter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/paint/sphere_brush.h"

namespace platform::paint {

void LineHitEmitter::OnEnable() {
    // The first hand-over is due on the first frame; a stroke starts where the node is.
    firstDue = true;
    timer = 0;
    emits = 0;
    hasLast = false;
}

void LineHitEmitter::LateUpdate() {
    if (!(rate > 0)) return;
    if (firstDue) {
        firstDue = false;
        Emit();
        return;
    }
    timer += GetTime().deltaTime;
    // The small slack keeps a rate equal to the frame rate at one hand-over a frame.
    int due = int(std::floor(timer * rate + 1e-3f));
    if (due <= 0) return;
    timer = std::max(0.f, timer - due / rate);
    // Hand-overs in one frame share the node's place: one paints what all would.
    Emit();
}

SphereBrush* LineHitEmitter::Brush() const {
    if (SphereBrush* b = brush.Get()) return b;
    return GetNode()->GetComponent<SphereBrush>();
}

int LineHitEmitter::Emit() {
    SphereBrush* b = Brush();
    if (!b) return 0;
    const Vec3 a = GetNode()->TransformPoint(start), e = GetNode()->TransformPoint(end);
    int changed = 0;
    if (hasLast) {
        const float step = std::max(b->radius * sweepSpacing, 1e-5f);
        const float moved = std::max(glm::length(a - lastStart), glm::length(e - lastEnd));
        int steps = std::min(maxSweepSteps, int(std::ceil(moved / step)));
        for (int i = 1; i < steps; ++i) {
            float t = float(i) / steps;
            changed += b->PaintSegment(glm::mix(lastStart, a, t), glm::mix(lastEnd, e, t));
        }
    }
    changed += b->PaintSegment(a, e);
    lastStart = a;
    lastEnd = e;
    hasLast = true;
    ++emits;
    return changed;
}

}  // namespace platform::paint
