#pragma once
// Small mesh builders for the gauge and carve sets: prisms from outlines and lofts of
// rings. Every builder winds its triangles to face outwards and fills uv and normals.
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace content::play::kit {

// A convex outline in x-y (any winding) pushed from z0 to z1: two caps and a side band.
platform::MeshPtr ConvexPrism(const std::vector<platform::Vec2>& outline, float z0, float z1);

// The band between two chains over the same x values (bottom[i] < top[i]) pushed from z0
// to z1: a silhouette such as a heel's side view.
platform::MeshPtr BandPrism(const std::vector<float>& xs, const std::vector<float>& bottom,
                            const std::vector<float>& top, float z0, float z1);

// Closed rings of the same point count around `axis` points (one per ring), joined in
// order; caps close the first and last ring. u runs around, v along the rings.
platform::MeshPtr Loft(const std::vector<std::vector<platform::Vec3>>& rings,
                       const std::vector<platform::Vec3>& axis, bool caps = true);

// An ellipse ring in the plane through `centre` spanned by the unit vectors a and b.
std::vector<platform::Vec3> EllipseRing(platform::Vec3 centre, platform::Vec3 a, float ra,
                                        platform::Vec3 b, float rb, int segments);

}  // namespace content::play::kit
