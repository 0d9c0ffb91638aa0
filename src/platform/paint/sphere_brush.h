#pragma once
// A sphere brush: paints its colour into paintable textures wherever their surface lies
// within `radius` of a segment (a capsule; a point segment is one stamp).
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform::paint {

class PaintableTexture;

class SphereBrush : public Component {
public:
    float radius = 0.02f;  // world units
    // Share of the radius painted at full strength; beyond it the strength fades to 0.
    float hardness = 0.6f;
    // How far one application takes a texel towards `color` at full strength (0..1).
    float opacity = 1;
    Color color = Color::White();
    // Empty: every active paintable texture of the scene.
    std::vector<Ref<PaintableTexture>> targets;

    // Paints along the world segment a-b; returns the texels changed.
    int PaintSegment(const Vec3& a, const Vec3& b);
    int PaintAt(const Vec3& p) { return PaintSegment(p, p); }
};

}  // namespace platform::paint
