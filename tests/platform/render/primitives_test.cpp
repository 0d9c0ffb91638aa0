// Procedural meshes: counts, unit normals, UVs in range and clockwise front faces.
#include "platform/render/primitives.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

struct Shape {
    const char* name;
    MeshPtr mesh;
    size_t vertices;
    size_t triangles;
};

// Every triangle's clockwise normal, cross(b - a, c - a), agrees with its vertex normals.
void ExpectWellFormed(const Shape& s) {
    const Mesh& m = *s.mesh;
    EXPECT_EQ(m.vertices.size(), s.vertices) << s.name;
    EXPECT_EQ(m.indices.size(), s.triangles * 3) << s.name;
    ASSERT_EQ(m.normals.size(), m.vertices.size()) << s.name;
    ASSERT_EQ(m.uv.size(), m.vertices.size()) << s.name;
    EXPECT_EQ(m.uv2.size(), m.vertices.size()) << s.name;
    EXPECT_EQ(m.colors.size(), m.vertices.size()) << s.name;
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        EXPECT_NEAR(glm::length(m.normals[i]), 1.f, 1e-4f) << s.name << " normal " << i;
        EXPECT_TRUE(m.uv[i].x >= 0 && m.uv[i].x <= 1 && m.uv[i].y >= 0 && m.uv[i].y <= 1)
            << s.name << " uv " << i;
    }
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        ASSERT_LT(std::max({a, b, c}), m.vertices.size()) << s.name;
        Vec3 face = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        ASSERT_GT(glm::length(face), 1e-8f) << s.name << " degenerate triangle " << i / 3;
        Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
        EXPECT_GT(glm::dot(face, n), 0)
            << s.name << " triangle " << i / 3 << " winds the wrong way";
    }
}

TEST(Primitives, ShapesAreWellFormed) {
    const Shape shapes[] = {
        {"cube", primitives::CreateCube(Vec3(1, 2, 3)), 24, 12},
        // (segments + 1) × (rings + 1) vertices; the pole rows drop one triangle per quad.
        {"sphere", primitives::CreateSphere(0.5f, 8, 4), 9 * 5, 8 * 4 * 2 - 2 * 8},
        // side: 2 × (segments + 1); each cap: centre + segments + 1.
        {"cylinder", primitives::CreateCylinder(0.5f, 0.3f, 2, 6), 14 + 2 * 8, 12 + 2 * 6},
        {"cone", primitives::CreateCylinder(0.5f, 0.0f, 1, 6), 14 + 8, 6 + 6},
        {"open tube", primitives::CreateCylinder(0.5f, 0.5f, 1, 5, false), 12, 10},
        {"plane", primitives::CreatePlane(4, 2, 3, 2), 4 * 3, 3 * 2 * 2},
        // A vase: 4 rings of 7 vertices, 3 bands, a bottom cap; the top is open (radius 0 tip
        // would collapse, here it is a rim with caps off below).
        {"revolved vase",
         primitives::CreateRevolved({{0.3f, 0}, {0.5f, 0.4f}, {0.2f, 0.9f}, {0.25f, 1}}, 6, false),
         4 * 7, 3 * 6 * 2},
        // A spindle with pointed ends: the end bands lose their collapsed triangles, no caps.
        {"revolved spindle", primitives::CreateRevolved({{0, -1}, {0.5f, 0}, {0, 1}}, 6), 3 * 7,
         2 * 6},
        {"revolved capped", primitives::CreateRevolved({{0.4f, 0}, {0.4f, 1}}, 5), 2 * 6 + 2 * 7,
         10 + 2 * 5},
        {"quad", primitives::CreateQuad(2, 1), 4, 2},
    };
    for (const Shape& s : shapes) ExpectWellFormed(s);
}

TEST(Primitives, SizesAndFacing) {
    auto [lo, hi] = primitives::CreateCube(Vec3(1, 2, 3))->Bounds();
    EXPECT_EQ(lo, Vec3(-0.5f, -1, -1.5f));
    EXPECT_EQ(hi, Vec3(0.5f, 1, 1.5f));
    auto sphere = primitives::CreateSphere(2, 12, 8);
    for (auto& v : sphere->vertices) EXPECT_NEAR(glm::length(v), 2, 1e-4f);
    auto plane = primitives::CreatePlane();
    for (auto& n : plane->normals) EXPECT_EQ(n, Vec3(0, 1, 0));
    auto quad = primitives::CreateQuad();
    for (auto& n : quad->normals)
        EXPECT_EQ(n, Vec3(0, 0, -1));  // towards a camera looking along +z
}

TEST(Primitives, FlatShadingKeepsShapeAndWinding) {
    auto sphere = primitives::CreateSphere(1, 6, 4);
    size_t triangles = sphere->indices.size() / 3;
    primitives::MakeFlatShaded(*sphere);
    ExpectWellFormed({"flat sphere", sphere, triangles * 3, triangles});
    for (size_t i = 0; i < sphere->indices.size(); i += 3)
        EXPECT_EQ(sphere->normals[i], sphere->normals[i + 2]);  // one normal per face
}

TEST(Primitives, DegenerateArgumentsAreRaisedToTheMinimum) {
    EXPECT_EQ(primitives::CreateSphere(1, 0, 0)->vertices.size(), 4u * 3u);
    EXPECT_EQ(primitives::CreatePlane(1, 1, -2, 0)->indices.size(), 6u);
}

}  // namespace
