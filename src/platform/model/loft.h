#pragma once
// Lofts: a 2D cross-section swept along a smooth path, scaled and twisted along the way
// (shoe uppers, straps, soles, a tape strip). The section's x runs to the path's side and
// its y to the path's up; a path along +z with up +y maps the section's x, y to world x, y.
#include <vector>

#include "platform/model/curve.h"
#include "platform/model/shape.h"

namespace platform::model {

struct LoftSettings {
    int rings = 24;    // sections along the path (>= 2; a closed path wraps)
    Curve width = 1;   // scale of the section's x over the path (t 0..1)
    Curve height = 1;  // scale of the section's y
    Curve twist = 0;   // degrees about the path, turning the section's x toward y
    // The section's y leans toward this at the path's start; the frame then turns with the
    // path without twisting by itself (parallel transport).
    Vec3 up{0, 1, 0};
    bool caps = true;        // close both ends of a closed section on an open path
    float creaseAngle = 40;  // section corners sharper than this get hard edges
};

// A section key: this outline holds at t along the path; between keys the points blend.
struct SectionKey {
    float t = 0;
    Outline outline;
};

// A closed section faces out (its orientation does not matter); an open one (a ribbon)
// faces to the right of its direction. u runs along the section (0..1), v along the path.
// Bad input (a path without length, sections of unequal point counts, fewer than two
// points): a logged line and an empty shape.
Shape Loft(const Spline& path, const Outline& section, const LoftSettings& settings = {});
// Morphs through sections that all have the same number of points and closedness.
Shape Loft(const Spline& path, const std::vector<SectionKey>& sections,
           const LoftSettings& settings = {});

}  // namespace platform::model
