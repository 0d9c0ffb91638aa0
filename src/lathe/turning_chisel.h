#pragma once
// The chisel: turns each movement of its node into the polygon its outline sweeps, tests
// the sweep's box against the workpiece's segment boxes and, on overlap, has the
// workpiece subtract the sweep. Its node's local (x, y) is a point of the workpiece
// plane. A chisel node also carries a ChiselShape, a TouchDragChisel with its 2D body
// and collider, and a chips particle effect.
#include <cstdint>
#include <vector>

#include "lathe/bounding_box.h"
#include "lathe/math_extension.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace platform {
class ParticleSystem;
}

namespace game {

class TurningController;
class TouchDragChisel;

class TurningChisel : public platform::Component {
public:
    platform::Ref<platform::ParticleSystem> particleSystem;  // chips; plays while in contact
    platform::Ref<TurningController> subject;
    platform::Ref<TouchDragChisel> chiselDrag;
    std::vector<Vec2> basePolygon;        // outline + offset
    std::vector<FixedPoint> clipPolygon;  // swept polygon of the last movement
    std::vector<Vec2> clipPoints;         // the sweep's two chains
    Vec2 currentPosition{0, 0};
    Vec2 previousPosition{0, 0};
    BoundingBox bound;  // around clipPoints
    bool contacting = false;

    // Seconds of standing still after which a contact ends.
    static constexpr float kStandStillSeconds = 0.5f;

    TurningController* Subject() const;
    void SetSubject(TurningController* controller);
    const std::vector<FixedPoint>& Polygon() const { return clipPolygon; }

    // Moves the chisel (world position) so that the next processed frame sweeps nothing.
    void ChangePosition(Vec3 position);
    void ContactBegin();
    void ContactEnd();
    // The hull of the outline moving from begin to end: the outline's chain from the
    // rightmost to the leftmost point (across the motion) at the end position, then the
    // chain back at the start position. Zero motion gives two points and an empty box.
    void BuildClipPolygon(Vec2 begin, Vec2 end);
    // Never ends: ends the contact once the chisel has not moved for maxDuration seconds.
    platform::Routine PreventContactingWhenPositionNotChanged(float maxDuration);

    void Start() override;
    void Update() override;

private:
    void ApplyClamp();
    bool ready = false;
    float maxOutlineY = 0;
    uint64_t movedFrame = UINT64_MAX;  // frame of the last movement the update processed
};

}  // namespace game
