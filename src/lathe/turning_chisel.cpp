/*
 * Cuts the workpiece along the chisel's path, one swept polygon per processed movement. Start
 * copies the outline and sets the drag limits; from then on Update sweeps it from previousPosition
 * to currentPosition, tests the sweep's box against the subject and lets the subject clip on
 * overlap. The contacting flag is shared by Update and the stand-still routine, so that drag speed
 * and chips change only when a contact begins or ends. Nothing is cut until Start has succeeded
 * and a subject is set.
 */
#include "lathe/turning_chisel.h"

#include <algorithm>
#include <limits>

#include "lathe/chisel_shape.h"
#include "lathe/turning_controller.h"
#include "lathe/touch_drag_chisel.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/render/particle_system.h"

namespace game {

TurningController* TurningChisel::Subject() const {
    return subject.Get();
}

// Before Start has measured the outline, maxOutlineY is not known, so the clamp waits; Start
// applies it itself once ready is set.
void TurningChisel::SetSubject(TurningController* controller) {
    subject = controller;
    if (ready) ApplyClamp();
}

void TurningChisel::ApplyClamp() {
    TouchDragChisel* drag = chiselDrag.Get();
    TurningController* s = subject.Get();
    // With the axis at y = 2 and an outline top 0.5 above the node, the node may rise to 1.501.
    if (!drag || !s) return;
    // The outline's top never rises above the workpiece's axis.
    drag->clampPositionY = s->GetNode()->Position().y - maxOutlineY + 0.001f;
}

void TurningChisel::Start() {
    platform::Node* node = GetNode();
    if (auto* chips = particleSystem.Get()) chips->Stop();
    const Vec3 world = node->Position();
    previousPosition = Vec2(world.x, world.y);

    auto* shape = node->GetComponent<ChiselShape>();
    auto* drag = node->GetComponent<TouchDragChisel>();
    if (!shape || !drag) {
        platform::Log("TurningChisel: " + node->name +
                      " needs a ChiselShape and a TouchDragChisel");
        return;
    }
    basePolygon.clear();
    maxOutlineY = -std::numeric_limits<float>::max();
    for (const Vec2& p : shape->points) {
        basePolygon.push_back(p + shape->offset);
        maxOutlineY = std::max(maxOutlineY, basePolygon.back().y);
    }
    if (basePolygon.empty()) {
        platform::Log("TurningChisel: " + node->name + " has an empty outline and cuts nothing");
        // Replaces the lowest-float start value, which would otherwise turn the clamp into a huge
        // number.
        maxOutlineY = 0;
    }
    chiselDrag = drag;
    ready = true;
    ApplyClamp();
    // Moves the drag limit from its initial 0 to the normal speed; without this the chisel could
    // not be dragged up to its first contact.
    ContactEnd();
    StartRoutine(PreventContactingWhenPositionNotChanged(kStandStillSeconds));
}

void TurningChisel::Update() {
    if (!ready) return;
    TurningController* s = subject.Get();
    platform::Node* node = GetNode();
    if (!s || !node->hasChanged) return;
    // Consumed only once a subject exists, so a movement made before that stays pending and is
    // swept later.
    node->hasChanged = false;
    movedFrame = platform::GetTime().frameCount;
    const Vec3 local = node->LocalPosition();
    currentPosition = Vec2(local.x, local.y);
    BuildClipPolygon(previousPosition, currentPosition);
    if (s->OverlapChisel(clipPoints, bound)) {
        if (!contacting) {
            contacting = true;
            ContactBegin();
        }
        s->Clip(*this);
    } else if (contacting) {
        contacting = false;
        ContactEnd();
    }
    previousPosition = currentPosition;
}

// Takes the cross product of the motion with every outline point; the smallest and largest mark
// where the leading and trailing sides meet. For a counter-clockwise unit square at the origin
// moving by (2, 0), the products are 0, 0, 2, 2, so iMin = 0 and iMax = 2 (ties keep the first
// index), and the sweep is (0,0), (2,0), (3,0), (3,1), (1,1), (0,1).
void TurningChisel::BuildClipPolygon(Vec2 begin, Vec2 end) {
    constexpr float kMax = std::numeric_limits<float>::max();
    clipPolygon.clear();
    clipPoints.clear();
    bound.pointA = Vec2(kMax, kMax);
    bound.pointB = Vec2(-kMax, -kMax);
    const size_t count = basePolygon.size();
    if (count == 0) return;

    const Vec2 d = end - begin;
    size_t iMin = 0, iMax = 0;
    float cMin = d.x * basePolygon[0].y - d.y * basePolygon[0].x;
    float cMax = cMin;
    for (size_t i = 1; i < count; ++i) {
        const float c = d.x * basePolygon[i].y - d.y * basePolygon[i].x;
        if (c < cMin) cMin = c, iMin = i;
        if (c > cMax) cMax = c, iMax = i;
    }
    // Stops before its end index, which is why the two turning points are pushed separately; those
    // two go into clipPolygon but not into clipPoints or the box.
    auto chain = [&](size_t from, size_t to, Vec2 at) {
        for (size_t k = from; k != to; k = (k + 1) % count) {
            const Vec2 p = basePolygon[k] + at;
            clipPoints.push_back(p);
            clipPolygon.push_back(MathExtension::ToVector2i(p));
            bound.pointA = Vec2(std::min(bound.pointA.x, p.x), std::min(bound.pointA.y, p.y));
            bound.pointB = Vec2(std::max(bound.pointB.x, p.x), std::max(bound.pointB.y, p.y));
        }
    };
    clipPolygon.push_back(MathExtension::ToVector2i(basePolygon[iMin] + begin));
    chain(iMin, iMax, end);
    clipPolygon.push_back(MathExtension::ToVector2i(basePolygon[iMax] + end));
    chain(iMax, iMin, begin);
}

void TurningChisel::ChangePosition(Vec3 position) {
    platform::Node* node = GetNode();
    node->SetPosition(position);
    if (previousPosition != currentPosition) node->hasChanged = true;
    // Moving the sweep's start along with the node keeps the jump itself from being cut; Update
    // reads the local position, so this relies on world and local x and y being equal.
    currentPosition = previousPosition = Vec2(position.x, position.y);
}

void TurningChisel::ContactBegin() {
    if (auto* drag = chiselDrag.Get()) drag->OnChiselContactBegin();
    if (auto* chips = particleSystem.Get()) chips->Play();
}

void TurningChisel::ContactEnd() {
    if (auto* drag = chiselDrag.Get()) drag->OnChiselContactEnd();
    if (auto* chips = particleSystem.Get()) chips->Stop();
}

// Counts down and refills on movement. With 0.5 s and frames of 0.2 s, a moving frame leaves 0.3,
// the next still ones 0.1 and -0.1, and there the contact ends. Clearing contacting lets the next
// overlapping movement begin a new contact.
platform::Routine TurningChisel::PreventContactingWhenPositionNotChanged(float maxDuration) {
    float time = maxDuration;
    while (true) {
        // The update consumes the transform-changed flag before this runs, so a movement
        // it processed this frame counts as moving too.
        const bool moved = GetNode()->hasChanged || movedFrame == platform::GetTime().frameCount;
        if (moved) time = maxDuration;
        time -= platform::GetTime().deltaTime;
        if (time < 0 && contacting) {
            contacting = false;
            ContactEnd();
        }
        co_await platform::NextFrame();
    }
}

}  // namespace game
