/*
 * Runs ChartUVs on generated shapes and judges the result only through the mesh it leaves behind:
 * positions, indices and uv. One test draws each charted shape's triangles into a pixel grid to
 * find places claimed twice, and also checks the UV range, the packing and that the surface is
 * still closed. The other compares each triangle's area in the atlas with its area in space.
 * ChartUVs changes the shape in place, so whatever is compared with the earlier state has to be
 * read before the call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/model/extrude.h"
#include "platform/model/isosurface.h"
#include "platform/model/mesh_checks.h"
#include "platform/model/revolve.h"

namespace {

using namespace platform;
using namespace platform::model;

// Texels of a raster of the atlas covered by more than one triangle (pixel centres tested
// strictly inside each triangle, so shared edges do not count twice).
int OverlappingTexels(const Shape& s, int size) {
    std::vector<uint8_t> hits(size_t(size) * size, 0);
    int overlaps = 0;
    for (size_t t = 0; t + 2 < s.indices.size(); t += 3) {
        Vec2 a = s.uv[s.indices[t]] * float(size), b = s.uv[s.indices[t + 1]] * float(size),
             c = s.uv[s.indices[t + 2]] * float(size);
        // Twice the signed area: (0,0), (1,0), (0,1) gives 1, and the same corners in the opposite
        // turn give -1.
        float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::abs(area) < 1e-9f) continue;
        // The inside test below wants all three edge values positive, which holds for one winding
        // only. Without the swap, a mirrored chart would mark no pixels and its overlaps would go
        // unnoticed.
        if (area < 0) std::swap(b, c);
        auto edge = [](Vec2 p, Vec2 q, Vec2 x) {
            return (q.x - p.x) * (x.y - p.y) - (q.y - p.y) * (x.x - p.x);
        };
        // A uv of exactly 1 scales to size, one past the last pixel, so the box is clamped: at 512
        // it ends at 511.
        int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x})))),
            x1 = std::min(size - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
        int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y})))),
            y1 = std::min(size - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                Vec2 p(x + 0.5f, y + 0.5f);
                const float e = 1e-3f;
                if (edge(a, b, p) > e && edge(b, c, p) > e && edge(c, a, p) > e) {
                    // The old count is tested, so the first triangle on a pixel is free and each
                    // later one adds an overlap.
                    if (hits[size_t(y) * size + x]++) ++overlaps;
                }
            }
    }
    return overlaps;
}

TEST(ChartUVs, ChartsStayInsideTheAtlasAndNeverOverlap) {
    // The profile climbs the outside and comes back down the inside, so both walls share angles
    // and heights and would land on each other if a cylindrical projection kept them in one chart.
    std::vector<Vec2> vase = {{0, 0},       {0.3f, 0},      {0.42f, 0.3f}, {0.3f, 0.8f},
                              {0.22f, 1},   {0.26f, 1.08f}, {0.2f, 1.08f}, {0.16f, 0.95f},
                              {0.2f, 0.3f}, {0, 0.1f}};
    struct Case {
        const char* name;
        Shape shape;
        UvSettings settings;
    } cases[] = {
        {"vase, cylindrical (outside and inside walls)",
         Revolve(vase, {.segments = 24}),
         {.projection = Projection::Cylindrical}},
        {"vase, box", Revolve(vase, {.segments = 24}), {.projection = Projection::Box}},
        {"plate with holes, planar",
         Extrude(Outline::RoundedRect({2, 1}, 0.2f), {.depth = 0.2f, .bevel = 0.05f},
                 {Outline::Circle(0.2f, 12)}),
         {.projection = Projection::Planar, .axis = Axis::Z}},
        {"torus blob, box",
         Polygonize(Torus(0.4f, 0.15f), {.resolution = 28}),
         {.projection = Projection::Box}},
        {"torus blob, cylindrical",
         Polygonize(Torus(0.4f, 0.15f), {.resolution = 28}),
         {.projection = Projection::Cylindrical}},
    };
    for (auto& c : cases) {
        ASSERT_FALSE(c.shape.Empty()) << c.name;
        const size_t triangles = c.shape.TriangleCount();
        UvAtlas atlas = c.shape.ChartUVs(c.settings);
        EXPECT_EQ(c.shape.TriangleCount(), triangles) << c.name;
        ASSERT_EQ(c.shape.uv.size(), c.shape.VertexCount()) << c.name;
        ASSERT_EQ(c.shape.normals.size(), c.shape.VertexCount()) << c.name;
        EXPECT_GT(atlas.charts, 0) << c.name;
        for (Vec2 uv : c.shape.uv) {
            ASSERT_GE(uv.x, 0.f) << c.name;
            ASSERT_LE(uv.x, 1.f) << c.name;
            ASSERT_GE(uv.y, 0.f) << c.name;
            ASSERT_LE(uv.y, 1.f) << c.name;
        }
        EXPECT_EQ(OverlappingTexels(c.shape, 512), 0) << c.name;
        EXPECT_GT(atlas.coverage, 0.2f) << c.name << ": charts packed loosely";
        EXPECT_LE(atlas.coverage, 1.f) << c.name;
        // Splitting vertices along chart borders must not open the surface.
        EXPECT_TRUE(testsupport::IsClosed(c.shape, true, false)) << c.name;
    }
}

TEST(ChartUVs, TexelsKeepAnEvenSizeOverTheSurface) {
    // A box projected per face: every face keeps its proportions at one scale.
    Shape s = Extrude(Outline::Rect({2, 1}), {.depth = 0.5f});
    s.ChartUVs({.projection = Projection::Box});
    float lo = INFINITY, hi = 0;
    for (size_t t = 0; t + 2 < s.indices.size(); t += 3) {
        Vec3 a = s.positions[s.indices[t]], b = s.positions[s.indices[t + 1]],
             c = s.positions[s.indices[t + 2]];
        Vec2 p = s.uv[s.indices[t]], q = s.uv[s.indices[t + 1]], r = s.uv[s.indices[t + 2]];
        // Both areas are left doubled, as the factor cancels in the ratio.
        float area3 = glm::length(glm::cross(b - a, c - a));
        float area2 = std::abs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x));
        lo = std::min(lo, area2 / area3);
        hi = std::max(hi, area2 / area3);
    }
    // Only the spread matters, not the scale itself: a face at half the linear scale of the others
    // would give 4.
    EXPECT_NEAR(hi / lo, 1, 1e-3f);
}

}  // namespace
