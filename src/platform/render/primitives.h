#pragma once
// Procedural meshes with UVs (channel 0, copied to channel 1) and unit normals, centred
// on the origin. Triangles wind clockwise seen from outside (the left-handed front face).
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace platform::primitives {

// Box of the given size; each face has its own four vertices and the full 0..1 UV square.
MeshPtr CreateCube(Vec3 size = Vec3(1));
// UV sphere: longitude segments around y (>= 3), latitude rings (>= 2); u runs around,
// v from the south pole (0) to the north pole (1).
MeshPtr CreateSphere(float radius = 0.5f, int segments = 24, int rings = 16);
// Cylinder, cone or tapered heel along y from -height/2 to +height/2; caps optional.
// The side's u runs around, v up; caps map the disc into the unit square.
MeshPtr CreateCylinder(float bottomRadius = 0.5f, float topRadius = 0.5f, float height = 1,
                       int segments = 24, bool caps = true);
// Surface of revolution about y: profile points are (radius, height) from bottom to top,
// swept by segments around; normals are smoothed along the profile (repeat a point for a
// crease). u runs around, v along the profile's length. Caps close ends of radius > 0.
MeshPtr CreateRevolved(const std::vector<Vec2>& profile, int segments = 24, bool caps = true);
// Flat plane in x-z facing +y, subdivided into cellsX × cellsZ quads.
MeshPtr CreatePlane(float width = 10, float depth = 10, int cellsX = 1, int cellsZ = 1);
// Quad in x-y facing -z (towards a camera looking along +z).
MeshPtr CreateQuad(float width = 1, float height = 1);

// Low-poly look: gives every triangle its own vertices with the face normal.
void MakeFlatShaded(Mesh& mesh);
// Sets every vertex colour.
void SetVertexColor(Mesh& mesh, Color color);

}  // namespace platform::primitives
