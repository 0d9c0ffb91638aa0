#pragma once
// Implicit solids: signed distance fields (negative inside, positive outside, in model
// units) built from primitives, smooth blends and transforms, and turned into meshes by
// Polygonize (isosurface.h). Soft, rounded, seamless shapes: blobs, bodies, cushions.
//
//   Field doll = Union({Ellipsoid({0.3f, 0.42f, 0.24f}).Moved({0, 0.5f, 0}).Named("Body"),
//                       Sphere(0.2f).Moved({0, 1.05f, 0}).Named("Head").Tinted(kSkin)},
//                      0.08f);
//
// A Field is an immutable value; copies share their tree.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace platform::model {

class Field {
public:
    struct Node;
    Field() = default;  // nothing: outside everywhere
    explicit Field(std::shared_ptr<const Node> root) : root(std::move(root)) {}

    // Transforms: applied to the whole solid, innermost first when chained.
    Field Moved(Vec3 offset) const;
    Field Turned(Vec3 eulerDegrees) const;
    Field Scaled(float factor) const;
    // Unequal factors stretch the solid; distances are then only approximate (fine for
    // meshing, which looks for the sign change).
    Field Scaled(Vec3 factors) const;

    // A name for the primitives inside (the innermost name wins): Polygonize reports per
    // vertex how much each named group shapes it (Shape::influences), for skin weights.
    Field Named(std::string group) const;
    // A vertex colour for the primitives inside (the innermost tint wins); blends show the
    // colours blending. Untinted primitives are white.
    Field Tinted(Color color) const;

    // Signed distance at p; compiles the tree on every call (for tests and tools; the
    // mesher compiles once).
    float Distance(Vec3 p) const;
    bool Empty() const { return !root; }
    const std::shared_ptr<const Node>& Root() const { return root; }

private:
    std::shared_ptr<const Node> root;
};

// --- primitives (centred on the origin unless given points) ---
Field Sphere(float radius);
Field Ellipsoid(Vec3 radii);
// A segment from a to b thickened by radius; two radii give a tapered limb (a round cone).
Field Capsule(Vec3 a, Vec3 b, float radius);
Field Capsule(Vec3 a, Vec3 b, float radiusA, float radiusB);
// A box of full size `size` with edges rounded by `rounding`.
Field RoundedBox(Vec3 size, float rounding);
// Along y from -height/2 to +height/2; edges rounded by `rounding`.
Field Cone(float height, float bottomRadius, float topRadius, float rounding = 0);
Field Cylinder(float height, float radius, float rounding = 0);
// A ring around y.
Field Torus(float ringRadius, float tubeRadius);

// --- combinations; blend is the radius (model units) over which surfaces melt together,
// 0 for a hard edge ---
Field Union(const Field& a, const Field& b, float blend = 0);
Field Union(const std::vector<Field>& fields, float blend = 0);
// Carves `cut` out of `from`; the carved faces take from's colour and names.
Field Subtract(const Field& from, const Field& cut, float blend = 0);
Field Intersect(const Field& a, const Field& b, float blend = 0);

}  // namespace platform::model
