#include "platform/model/shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "platform/model/extrude.h"
#include "platform/model/isosurface.h"
#include "platform/model/mesh_checks.h"
#include "platform/model/revolve.h"

namespace {

using namespace platform;
using namespace platform::model;

TEST(Shape, MergeKeepsChannelsAndMatchesGroupsByName) {
    Shape a = Polygonize(Sphere(0.2f).Named("Head"), {.resolution = 12});
    Shape b = Polygonize(
        Union(Sphere(0.2f).Named("Hand"), Sphere(0.1f).Moved({0.2f, 0, 0}).Named("Head")),
        {.resolution = 12});
    b.Translate({1, 0, 0});
    Shape c = Revolve({{0.1f, 0}, {0.1f, 0.2f}}, {.segments = 6});  // no colours, no influences
    c.Translate({-1, 0, 0});
    const size_t na = a.VertexCount(), nb = b.VertexCount(), nc = c.VertexCount();
    const size_t ta = a.TriangleCount(), tb = b.TriangleCount();
    a.Merge(b).Merge(c);
    ASSERT_EQ(a.VertexCount(), na + nb + nc);
    EXPECT_EQ(a.normals.size(), a.VertexCount());
    EXPECT_EQ(a.influences.size(), a.VertexCount());
    EXPECT_EQ(a.uv.size(), a.VertexCount());
    EXPECT_EQ(a.groups.size(), 3u);  // "", Head, Hand
    // b's vertices keep their group names through the remap.
    for (size_t v = na; v < na + nb; ++v) {
        const Influence& in = a.influences[v];
        const std::string& g = a.groups[in.group[0]];
        EXPECT_TRUE(g == "Hand" || g == "Head") << g;
    }
    for (size_t v = na + nb; v < a.VertexCount(); ++v) EXPECT_EQ(a.influences[v].weight[0], 0.f);
    // Indices of the merged parts point at their own vertices.
    for (size_t i = 3 * ta; i < 3 * (ta + tb); ++i) {
        EXPECT_GE(a.indices[i], na);
        EXPECT_LT(a.indices[i], na + nb);
    }
}

TEST(Shape, TransformsKeepTheSurfaceFacingOut) {
    struct Case {
        const char* name;
        Mat4 m;
    } cases[] = {
        {"turn", glm::mat4_cast(EulerToQuat({30, 40, 50}))},
        {"stretch", glm::scale(Mat4(1), Vec3(2, 0.5f, 1))},
        {"mirror", glm::scale(Mat4(1), Vec3(-1, 1, 1))},
    };
    for (const auto& c : cases) {
        Shape s = Extrude(Outline::RoundedRect({1, 0.6f}, 0.1f), {.depth = 0.3f, .bevel = 0.05f});
        s.Transform(c.m);
        EXPECT_GT(testsupport::SignedVolume(s), 0) << c.name;
        EXPECT_FLOAT_EQ(testsupport::NormalsAgreeWithWinding(s), 1.f) << c.name;
        for (Vec3 n : s.normals) EXPECT_NEAR(glm::length(n), 1, 1e-4f) << c.name;
    }
}

TEST(Shape, NormalsByAngleSplitHardEdgesOnly) {
    // An extruded box keeps four vertices a face (their UVs differ), flat or by a crease
    // below 90 degrees; smoothing everything gives each corner's three copies the one
    // diagonal normal. A face split into triangles of its own stays flat.
    Shape box = Extrude(Outline::Rect({1, 1}), {.depth = 1});
    struct Case {
        float crease;
        size_t vertices;
    } cases[] = {{0, 24}, {40, 24}, {180, 24}};
    for (const auto& c : cases) {
        Shape s = box;
        s.SmoothNormals(c.crease);
        EXPECT_EQ(s.VertexCount(), c.vertices) << c.crease;
        EXPECT_TRUE(testsupport::IsClosed(s)) << c.crease;
        if (c.crease < 90) {
            for (size_t i = 0; i < s.VertexCount(); ++i) {
                Vec3 n = glm::abs(s.normals[i]);
                EXPECT_NEAR(std::max({n.x, n.y, n.z}), 1, 1e-5f);
            }
        }
        if (c.crease == 180) {
            for (size_t i = 0; i < s.VertexCount(); ++i)
                EXPECT_NEAR(glm::dot(s.normals[i], glm::normalize(s.positions[i])), 1, 1e-4f);
        }
    }
}

TEST(Shape, PaintingByGradientAndByPlace) {
    Shape s = Revolve({{0.2f, 0}, {0.2f, 1}}, {.segments = 8, .caps = false});
    s.PaintGradient(Axis::Y, 0, 1, Color(1, 0, 0), Color(0, 0, 1));
    for (size_t i = 0; i < s.VertexCount(); ++i) {
        float t = s.positions[i].y;
        EXPECT_NEAR(s.colors[i].r, t < 0.5f ? 1 : 0, 1e-5f);
    }
    s.PaintWhere([](Vec3 p, Vec3) { return p.x > 0.1f; }, Color(0, 1, 0));
    for (size_t i = 0; i < s.VertexCount(); ++i)
        if (s.positions[i].x > 0.1f) {
            EXPECT_EQ(s.colors[i], Color(0, 1, 0));
        }
    s.Tint(Color(0.5f, 0.5f, 0.5f));
    for (size_t i = 0; i < s.VertexCount(); ++i)
        if (s.positions[i].x > 0.1f) {
            EXPECT_EQ(s.colors[i], Color(0, 0.5f, 0));
        }
}

TEST(Shape, ToMeshOptimisesTheOrderAndKeepsTheSurface) {
    Shape s =
        Polygonize(Union(Sphere(0.3f).Tinted(Color(1, 0.5f, 0.5f)), Cylinder(0.9f, 0.12f), 0.06f),
                   {.resolution = 40});
    // Surface nets emit in slab order; the optimised order reuses the vertex cache.
    Shape ordered = s;
    OptimizeVertexOrder(ordered);
    EXPECT_LT(VertexCacheMissRatio(ordered), VertexCacheMissRatio(s));
    EXPECT_LT(VertexCacheMissRatio(ordered), 1.f);
    EXPECT_NEAR(testsupport::SignedVolume(ordered), testsupport::SignedVolume(s), 1e-5f);

    MeshPtr mesh = ToMesh(s, {.name = "Blob"});
    EXPECT_EQ(mesh->name, "Blob");
    EXPECT_EQ(mesh->vertices.size(), s.VertexCount());
    EXPECT_EQ(mesh->indices.size(), s.indices.size());
    EXPECT_EQ(mesh->normals.size(), mesh->vertices.size());
    EXPECT_EQ(mesh->colors.size(), mesh->vertices.size());
    EXPECT_EQ(mesh->uv.size(), mesh->vertices.size());
    EXPECT_EQ(mesh->uv2.size(), mesh->vertices.size());
    for (uint32_t i : mesh->indices) ASSERT_LT(i, mesh->vertices.size());
}

TEST(Shape, ToMeshDropsBrokenTrianglesAndFillsMissingChannels) {
    Shape s;
    uint32_t a = s.AddVertex({0, 0, 0}), b = s.AddVertex({0, 1, 0}), c = s.AddVertex({1, 1, 0});
    s.AddTriangle(a, b, c);
    s.AddTriangle(a, b, 7);  // past the end
    MeshPtr mesh = ToMesh(s);
    EXPECT_EQ(mesh->indices.size(), 3u);
    ASSERT_EQ(mesh->normals.size(), 3u);
    EXPECT_NEAR(mesh->normals[0].z, -1, 1e-5f);  // clockwise seen from -z faces -z
    EXPECT_EQ(mesh->colors[0], Color::White());
    EXPECT_TRUE(ToMesh(Shape{})->vertices.empty());
}

// Simplify: far fewer triangles that stay on the surface and closed, every channel kept in
// step, and a painted edge exactly where it was (its triangles keep their vertices).
TEST(Shape, SimplifyKeepsTheSurfaceAndThePaintedEdge) {
    const Color rose(1, 0.5f, 0.6f, 1), mint(0.6f, 1, 0.8f, 1);
    Shape s = Polygonize(Union(Sphere(0.3f), Cylinder(0.9f, 0.12f), 0.06f).Named("Body"),
                         {.resolution = 96});
    s.PaintBy([&](Vec3 p, Vec3) { return p.y > 0.1f ? rose : mint; });
    const Shape dense = s;
    const float error = 0.002f;
    s.Simplify(error);
    EXPECT_LT(s.TriangleCount() * 3, dense.TriangleCount());
    for (auto size : {s.normals.size(), s.colors.size(), s.influences.size()}) EXPECT_EQ(size, s.VertexCount());
    for (uint32_t i : s.indices) ASSERT_LT(i, s.VertexCount());
    // Closed; collapses may pinch two sheets into one edge, which hides nothing.
    EXPECT_TRUE(testsupport::IsClosed(s, /*weld=*/true, /*manifold=*/false));
    EXPECT_NEAR(testsupport::SignedVolume(s), testsupport::SignedVolume(dense), error * 1.5f);  // x its area
    // Every vertex of a triangle across the edge survives, with its colour.
    auto key = [](Vec3 p) { return std::make_tuple(p.x, p.y, p.z); };
    std::set<std::tuple<float, float, float>> kept;
    for (size_t v = 0; v < s.VertexCount(); ++v) kept.insert(key(s.positions[v]));
    size_t edgeVertices = 0;
    for (size_t t = 0; t + 2 < dense.indices.size(); t += 3) {
        const uint32_t tri[3] = {dense.indices[t], dense.indices[t + 1], dense.indices[t + 2]};
        const bool across = !(dense.colors[tri[0]] == dense.colors[tri[1]] && dense.colors[tri[1]] == dense.colors[tri[2]]);
        if (!across) continue;
        for (uint32_t v : tri) {
            ++edgeVertices;
            EXPECT_TRUE(kept.count(key(dense.positions[v]))) << "edge vertex at y " << dense.positions[v].y;
        }
    }
    EXPECT_GT(edgeVertices, 0u);

    Shape same = dense;
    EXPECT_EQ(same.Simplify(0).TriangleCount(), dense.TriangleCount());
}

// The shadow pass's list: far fewer triangles over the same vertices, closed across the
// seams that UV charts split (a crack would let light through the shadow), the same
// volume within what its error allows, none for small meshes or broken indices.
TEST(Shape, ShadowCasterIndicesAreCoarserClosedAndKeepTheVolume) {
    Shape s = Polygonize(Union(Sphere(0.3f), Cylinder(0.9f, 0.12f), 0.06f), {.resolution = 64});
    s.ChartUVs();  // splits chart borders: seams the shadow list must weld
    ASSERT_FALSE(testsupport::IsClosed(s, /*weld=*/false));
    const float error = 2e-3f;
    std::vector<uint32_t> coarse = ShadowCasterIndices(s.positions, s.indices, error);
    ASSERT_FALSE(coarse.empty());
    EXPECT_LT(coarse.size() * 4, s.indices.size());
    for (uint32_t i : coarse) ASSERT_LT(i, s.positions.size());
    Shape shadow;
    shadow.positions = s.positions;
    shadow.indices = coarse;
    EXPECT_TRUE(testsupport::IsClosed(shadow, /*weld=*/true, /*manifold=*/false));
    // Every point moves by at most error x the largest side (0.9): the volume by at most
    // that over the surface's area (about 1.2).
    EXPECT_NEAR(testsupport::SignedVolume(shadow), testsupport::SignedVolume(s), error * 0.9f * 1.2f);

    EXPECT_TRUE(ShadowCasterIndices(s.positions, s.indices, 0).empty());
    Shape small = Polygonize(Sphere(0.3f), {.resolution = 8});
    EXPECT_TRUE(ShadowCasterIndices(small.positions, small.indices, error).empty());
    std::vector<uint32_t> broken = s.indices;
    broken[4] = static_cast<uint32_t>(s.positions.size());
    EXPECT_TRUE(ShadowCasterIndices(s.positions, broken, error).empty());
    MeshPtr mesh = ToMesh(s);
    EXPECT_FALSE(mesh->shadowIndices.empty());
    EXPECT_LT(mesh->shadowIndices.size() * 4, mesh->indices.size());
    for (uint32_t i : mesh->shadowIndices) ASSERT_LT(i, mesh->vertices.size());
    EXPECT_TRUE(ToMesh(s, {.shadowError = 0})->shadowIndices.empty());
}

}  // namespace
