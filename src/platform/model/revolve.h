#pragma once
// Surfaces of revolution: a profile of (radius, height) points swept around the y axis.
// Vases, heels, bottles, stools; the lathe's turned look without the lathe.
#include <vector>

#include "platform/model/shape.h"

namespace platform::model {

struct RevolveSettings {
    int segments = 32;  // around the axis (>= 3)
    // Profile corners sharper than this (degrees) get a hard edge; smoother ones shade soft.
    float creaseAngle = 40;
    bool caps = true;   // flat discs close ends whose radius is above 0
    float sweep = 360;  // degrees; less leaves the side open (a shell, a half pot)
};

// The surface faces to the right of the profile's direction (radius right, height up): a
// profile that rises faces out, a wall that comes back down inside faces the axis (the
// inside of a vase). u runs around (0..1), v along the profile's length. A point
// of radius 0 closes the surface there (a pole). Fewer than two usable points, a negative
// radius or a non-finite value: a logged line and an empty shape.
Shape Revolve(const std::vector<Vec2>& profile, const RevolveSettings& settings = {});

}  // namespace platform::model
