#pragma once
// Extrusions: a closed 2D outline (with optional holes) pushed along z, its rims rounded
// by a bevel (plates, blades, badges, a heel's holder with its holes).
#include <vector>

#include "platform/model/curve.h"
#include "platform/model/shape.h"

namespace platform::model {

struct ExtrudeSettings {
    float depth = 0.1f;  // along z, from -depth/2 (the front, facing -z) to +depth/2
    // Radius of the rounded rim, taken from both the depth and the outline; clamped to
    // half the depth. Large bevels on small outline features fold; keep it below them.
    float bevel = 0;
    int bevelSegments = 3;   // steps of each quarter round
    float creaseAngle = 40;  // outline corners sharper than this get hard edges
};

// The outline lies in x (right) and y (up). Caps map x, y into u, v over the outline's
// bounds; the sides run u along the outline and v from front to back. Fewer than three
// points or no area: a logged line and an empty shape.
// Holes are closed outlines inside the outline; ones outside it are left out.
Shape Extrude(const Outline& outline, const ExtrudeSettings& settings = {},
              const std::vector<Outline>& holes = {});

}  // namespace platform::model
