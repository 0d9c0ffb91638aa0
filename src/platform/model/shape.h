#pragma once
// The modelling kit's working mesh. Generators (Revolve, Loft, Extrude, Polygonize) return
// a Shape; its operations change it in place and return it, so a model reads as steps:
//
//   Shape vase = Revolve(profile, {.segments = 40});
//   vase.PaintGradient(Axis::Y, 0, 1.2f, kRose, kBlush).BakeOcclusion();
//   MeshPtr mesh = ToMesh(vase);
//
// Conventions: positions in model units (a metre-ish scale), triangles wind clockwise seen
// from outside (cross(b - a, c - a) points out, as the renderer's front face), colours are
// linear multipliers the renderer applies to the material colour. The kit knows no game.
//
// Sections: types · the Shape · operations' settings · conversion.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace platform::model {

enum class Axis { X, Y, Z };
Vec3 AxisVector(Axis axis);

// Up to four named groups weigh on a vertex. The implicit mesher fills them from the
// primitives' names (Field::Named), so a character's skin weights come from its body parts.
struct Influence {
    std::array<uint16_t, 4> group{0, 0, 0, 0};  // indices into Shape::groups
    std::array<float, 4> weight{0, 0, 0, 0};    // largest first, summing to 1 (all 0: none)
};

// Ambient occlusion baked into the vertex colours (BakeOcclusion).
struct OcclusionSettings {
    // Largest share taken off a vertex colour; clamped to 0.35 (the renderer multiplies
    // vertex colour, so the look relies on occlusion never darkening by more).
    float strength = 0.35f;
    // How far away geometry still shades, in model units; 0: a fifth of the largest side.
    float radius = 0;
    int rays = 24;        // per vertex, spread over the normal's hemisphere
    int resolution = 48;  // voxels along the largest side of the occluders' bounds
    bool floor = false;   // a floor plane at floorY shades too (the sole on the ground)
    float floorY = 0;
};

// How UV charts are cut and where they are packed (ChartUVs).
enum class Projection {
    Planar,       // seen along the axis, the back mirrored; rims seen edge-on go by Box
    Cylindrical,  // unrolled around the axis; caps facing along it get planar charts
    Box,          // each face projected along its dominant axis (six directions)
};
struct UvSettings {
    Projection projection = Projection::Box;
    Axis axis = Axis::Y;
    // Gap between charts and around the atlas, in atlas units (0.01 = 10 texels at 1024).
    float padding = 0.01f;
};
// What ChartUVs made: the number of charts and the share of the atlas they cover.
struct UvAtlas {
    int charts = 0;
    float coverage = 0;
};

class Shape {
public:
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // one per position, or empty until computed
    std::vector<Vec2> uv;       // one per position, or empty
    std::vector<Color> colors;  // one per position, or empty (white)
    std::vector<uint32_t> indices;
    std::vector<std::string> groups;    // names of the influence groups ("" = unnamed)
    std::vector<Influence> influences;  // one per position, or empty

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const { return indices.size() / 3; }
    bool Empty() const { return indices.empty(); }
    // Axis-aligned bounds (min, max); zero when empty.
    std::pair<Vec3, Vec3> Bounds() const;

    // --- building by hand ---
    uint32_t AddVertex(Vec3 position, Vec3 normal = Vec3(0), Vec2 texcoord = Vec2(0));
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // a-b-c-d clockwise seen from outside.
    void AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);

    // --- geometry ---
    // Appends another shape (its groups are matched to this one's by name).
    Shape& Merge(const Shape& other);
    Shape& Transform(const Mat4& matrix);
    Shape& Translate(Vec3 offset);
    Shape& Rotate(Vec3 eulerDegrees);
    Shape& Scale(Vec3 factors);
    Shape& Scale(float factor) { return Scale(Vec3(factor)); }
    // Mirrors across the plane through the origin normal to axis (winding kept outward).
    Shape& Mirror(Axis axis);
    Shape& FlipFaces();
    // Fewer triangles for the same look (meshoptimizer's edge collapse): no point of the
    // surface moves more than maxError (model units), UV and colour seams stay, triangles
    // whose vertex colours differ by more than colourTolerance keep their vertices (a
    // painted edge stays sharp), and vertices left unused are dropped with all channels.
    // For dense meshes (the implicit mesher's) that are never seen closer than the error.
    Shape& Simplify(float maxError, float colourTolerance = 0.04f);

    // --- normals ---
    // Averages face normals around each position over faces that meet at less than
    // creaseDegrees and splits vertices where they meet at more (a hard edge).
    // 0 gives flat faces, 180 smooths everything. Seams of UVs or colours stay split.
    Shape& SmoothNormals(float creaseDegrees = 40);
    Shape& FlatNormals() { return SmoothNormals(0); }

    // --- colour ---
    Shape& Paint(Color color);
    // From colour a at `from` to b at `to` along axis (clamped, eased).
    Shape& PaintGradient(Axis axis, float from, float to, Color a, Color b);
    // Paints the vertices for which where(position, normal) holds.
    Shape& PaintWhere(const std::function<bool(Vec3 position, Vec3 normal)>& where, Color color);
    // Colours each vertex by paint(position, normal): patterns, bands, several-stop ramps.
    Shape& PaintBy(const std::function<Color(Vec3 position, Vec3 normal)>& paint);
    // Multiplies every vertex colour by tint.
    Shape& Tint(Color tint);
    // Darkens vertex colours where the shape (and optional other shapes) hides the sky:
    // creases and contact points. Needs normals (computes smooth ones when missing).
    Shape& BakeOcclusion(const OcclusionSettings& settings = {},
                         const std::vector<const Shape*>& occluders = {});

    // --- texture space ---
    // Cuts the surface into charts by the projection and packs them into [0, 1] without
    // overlap; vertices on chart borders are split. Replaces uv.
    UvAtlas ChartUVs(const UvSettings& settings = {});

    // --- skin weights ---
    // Evens out influences over the surface (each pass averages a vertex with its
    // neighbours), for softer joints than the blend radius gives.
    Shape& SmoothInfluences(int passes = 2);
    int GroupIndex(const std::string& name) const;  // -1 when absent

    // Keeps the vertices in `keep` order (new vertex i copies old keep[i]) for every channel.
    void RemapVertices(const std::vector<uint32_t>& keep);

private:
    void FillChannels();
};

// Per-vertex occlusion (0 open sky, 1 fully hidden) of target's vertices by target itself
// and the occluders. BakeOcclusion applies it; exposed for tests and tools.
std::vector<float> ComputeOcclusion(const Shape& target, const std::vector<const Shape*>& occluders,
                                    const OcclusionSettings& settings = {});

struct MeshOptions {
    std::string name;
    // Reorders triangles and vertices for the GPU's vertex cache and fetch (meshoptimizer).
    bool optimize = true;
    // How far the shadow pass's coarser triangles (Mesh::shadowIndices) may leave the
    // surface, as a share of the mesh's largest side; 0: none. Two thousandths of a figure are
    // a fraction of a shadow-map texel.
    float shadowError = 2e-3f;
};
// The renderer's mesh of a shape: uv goes to both channels, missing normals are computed
// smooth, missing colours are white.
MeshPtr ToMesh(const Shape& shape, const MeshOptions& options = {});
// The shadow pass's triangles of a mesh (see MeshOptions::shadowError): seams welded and
// the surface simplified within relativeError of its largest side. Empty for meshes under
// minTriangles, for bad indices, and where it would save less than a quarter.
std::vector<uint32_t> ShadowCasterIndices(const std::vector<Vec3>& positions,
                                          const std::vector<uint32_t>& indices, float relativeError,
                                          size_t minTriangles = 1000);
// Vertex-cache then vertex-fetch order (what ToMesh does when optimize is on).
void OptimizeVertexOrder(Shape& shape);
// Average cache miss ratio of the triangle order (transformed vertices per triangle, 0.5
// is excellent, 3 is worst) for a cache of 16 vertices.
float VertexCacheMissRatio(const Shape& shape);

}  // namespace platform::model
