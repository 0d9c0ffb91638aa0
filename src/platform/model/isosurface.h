#pragma once
// Meshes of implicit solids by surface nets: one vertex per grid cell the surface crosses,
// moved onto the surface along the field's gradient, one quad per crossed grid edge. The
// result is a single closed, seamless surface with normals from the gradient, vertex
// colours from the tints and, when any primitive is named, per-vertex influences.
#include "platform/model/field.h"
#include "platform/model/shape.h"

namespace platform::model {

struct PolygonizeSettings {
    // Grid cell edge in model units; 0: the solid's largest side / resolution.
    float cellSize = 0;
    int resolution = 64;
    // Moves each vertex onto the surface (within its cell); off, vertices sit at the mean
    // of the cell's edge crossings, a little inside curved surfaces.
    bool snap = true;
    // Cap on grid samples (memory: 4 bytes each); a finer request is coarsened with a log line.
    int maxSamples = 4 << 20;
};

// An empty field, or one that never changes sign inside its bounds: a logged line and an
// empty shape.
Shape Polygonize(const Field& field, const PolygonizeSettings& settings = {});

}  // namespace platform::model
