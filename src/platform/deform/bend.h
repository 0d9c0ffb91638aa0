#pragma once
// The bend: a stretch of a mesh along one axis curls into a circular arc (or a coil),
// the rest follows on rigidly. The gizmo is the bend's still point: it and the mesh's
// tangent there stay put. Used to roll up a tape strip (moving the gizmo along the strip
// unrolls it) and to peel a sticker (raising the angle lifts it off from one edge).
#include <vector>

#include "platform/core/math.h"

namespace platform::deform {

enum class Axis { X, Y, Z };

struct Bend {
    // Degrees the stretch turns through: 90 stands a strip upright, 360 rolls it into a
    // loop. The sign picks the side: positive curls toward +toward.
    float angle = 0;
    Vec3 gizmo{0};          // the still point, in the mesh's own space
    Axis axis = Axis::X;    // along the mesh's length: the direction that bends
    Axis toward = Axis::Y;  // the side it curls to; must differ from axis
    // limited: only the stretch from..to (along axis, measured from the gizmo; from <= 0
    // <= to for a still gizmo) bends; beyond it the mesh follows rigidly. Otherwise the
    // stretch is the mesh's whole extent along axis.
    bool limited = false;
    float from = 0;
    float to = 1;
    // Inward step per full turn (mesh units): a long strip bent past 360 degrees rolls up
    // into a spiral instead of laying its turns on top of each other.
    float coil = 0;
};

// Bends positions and normals (normals may be empty) into out. A zero angle, an empty
// stretch or toward == axis leaves them as they are.
void ApplyBend(const Bend& bend, const std::vector<Vec3>& positions,
               const std::vector<Vec3>& normals, std::vector<Vec3>& outPositions,
               std::vector<Vec3>& outNormals);

}  // namespace platform::deform
