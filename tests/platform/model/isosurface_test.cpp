/*
 * Turns distance fields into meshes with Polygonize and compares them with the solids they
 * describe. Fields are made from primitives, combined, and then moved, named or tinted; Polygonize
 * samples the result on a grid and returns a Shape with normals and, for named parts, influences
 * and colours. A field's Distance is zero on the surface and positive outside, so it serves both
 * to check primitives directly and to measure how far mesh vertices stray. Fields without a
 * surface must give an empty shape and a log line.
 */
#include "platform/model/isosurface.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/log.h"
#include "platform/model/mesh_checks.h"

namespace {

using namespace platform;
using namespace platform::model;
using testsupport::IsClosed;

TEST(Polygonize, SphereLiesOnItsRadiusWithOutwardNormals) {
    const Vec3 centre(0.3f, -0.2f, 0.1f);
    const float r = 0.5f;
    for (int resolution : {16, 48}) {
        Shape s = Polygonize(Sphere(r).Moved(centre), {.resolution = resolution});
        ASSERT_FALSE(s.Empty());
        // One grid cell, taken over the sphere's diameter: 1/16 = 0.0625 at the coarse setting and
        // about 0.021 at the fine one. The error allowed is a twentieth of it, so a finer grid has
        // to be more exact.
        const float cell = 2 * r / resolution;
        for (size_t i = 0; i < s.VertexCount(); ++i) {
            Vec3 d = s.positions[i] - centre;
            ASSERT_NEAR(glm::length(d), r, 0.05f * cell) << resolution << " vertex " << i;
            ASSERT_GT(glm::dot(s.normals[i], glm::normalize(d)), 0.99f)
                << resolution << " vertex " << i;
        }
        // No welding: neighbouring triangles must share vertices by index, not merely by position.
        // An edge used by two sheets is accepted here.
        EXPECT_TRUE(IsClosed(s, false, false)) << resolution;
        EXPECT_FLOAT_EQ(testsupport::NormalsAgreeWithWinding(s), 1.f) << resolution;
        // The volume should be about 0.524, give or take 0.004; the positive sign also shows that
        // the triangles face outward.
        EXPECT_NEAR(testsupport::SignedVolume(s), 4.f / 3 * 3.14159265f * r * r * r,
                    0.03f * r * r * r)
            << resolution;
    }
}

TEST(Polygonize, EveryPrimitiveMeshesClosedAndFacingOut) {
    struct Case {
        const char* name;
        Field field;
    } cases[] = {
        {"ellipsoid", Ellipsoid({0.5f, 0.2f, 0.3f})},
        {"capsule", Capsule({-0.4f, 0, 0}, {0.4f, 0.1f, 0}, 0.15f)},
        {"tapered limb", Capsule({0, 0, 0}, {0, 0.8f, 0}, 0.2f, 0.08f)},
        {"rounded box", RoundedBox({0.8f, 0.4f, 0.6f}, 0.05f)},
        {"cone", Cone(0.8f, 0.4f, 0.1f, 0.03f)},
        {"cylinder", Cylinder(0.6f, 0.3f)},
        {"torus", Torus(0.4f, 0.1f)},
        {"turned and stretched box",
         RoundedBox({0.5f, 0.5f, 0.5f}, 0.1f).Scaled({2, 1, 0.5f}).Turned({0, 30, 20})},
        {"smooth union", Union(Sphere(0.3f), Sphere(0.25f).Moved({0.4f, 0, 0}), 0.1f)},
        {"smooth subtraction",
         Subtract(RoundedBox({0.8f, 0.8f, 0.8f}, 0.1f), Sphere(0.3f).Moved({0, 0.4f, 0}), 0.05f)},
        {"intersection", Intersect(Sphere(0.5f), RoundedBox({0.7f, 0.7f, 0.7f}, 0.02f), 0.03f)},
    };
    for (const auto& c : cases) {
        Shape s = Polygonize(c.field, {.resolution = 40});
        ASSERT_FALSE(s.Empty()) << c.name;
        EXPECT_TRUE(IsClosed(s, false, false)) << c.name;
        EXPECT_GT(testsupport::SignedVolume(s), 0) << c.name;
        // Two triangles in a hundred may have a corner normal that disagrees with the winding; the
        // plain sphere above is allowed none.
        EXPECT_GT(testsupport::NormalsAgreeWithWinding(s), 0.98f) << c.name;
        // Vertices lie on the surface.
        float worst = 0;
        // Vertices may miss the surface on either side, so the size of the distance counts, not
        // its sign.
        for (Vec3 p : s.positions) worst = std::max(worst, std::abs(c.field.Distance(p)));
        EXPECT_LT(worst, 0.01f) << c.name;
    }
}

TEST(Polygonize, PrimitivesHaveTheirSizes) {
    // Distances at known points: the surface of each primitive where it should be.
    EXPECT_NEAR(RoundedBox({1, 0.4f, 0.6f}, 0.1f).Distance({0.5f, 0, 0}), 0, 1e-5f);
    // The cone is centred on the origin: with a height of 1 its top is at y = 0.5, and half-way up
    // the radius is the mean of 0.5 and 0.2, which is 0.35.
    EXPECT_NEAR(Cone(1, 0.5f, 0.2f).Distance({0, 0.5f, 0}), 0, 1e-5f);
    EXPECT_NEAR(Cone(1, 0.5f, 0.2f).Distance({0.35f, 0, 0}), 0, 1e-5f);
    // The outer edge lies at the ring radius plus the tube radius, 0.4 + 0.1.
    EXPECT_NEAR(Torus(0.4f, 0.1f).Distance({0.5f, 0, 0}), 0, 1e-5f);
    // The second radius belongs to the second end point, so the capsule ends 0.1 above y = 1.
    EXPECT_NEAR(Capsule({0, 0, 0}, {0, 1, 0}, 0.3f, 0.1f).Distance({0, 1.1f, 0}), 0, 1e-5f);
    EXPECT_NEAR(Ellipsoid({0.5f, 0.2f, 0.3f}).Distance({0, 0.2f, 0}), 0, 1e-5f);
    // Scaling makes the radius 1 and the move then shifts the centre to x = 1, so the surface is
    // met at x = 2.
    EXPECT_NEAR(Sphere(0.5f).Scaled(2).Moved({1, 0, 0}).Distance({2, 0, 0}), 0, 1e-5f);
    // The centre lies 0.2 deep in the hollow, outside the remaining solid: the distance must be
    // positive but no more than 0.2.
    EXPECT_LT(Subtract(Sphere(0.5f), Sphere(0.2f)).Distance({0, 0, 0}), 1e-5f + 0.2f);
    EXPECT_GT(Subtract(Sphere(0.5f), Sphere(0.2f)).Distance({0, 0, 0}), 0);
}

TEST(Polygonize, NamedPartsWeighTheirVerticesAndTintsColourThem) {
    const Color pink(1, 0.5f, 0.6f), blue(0.4f, 0.6f, 1);
    Field f = Union(Sphere(0.3f).Named("Body").Tinted(pink),
                    Capsule({0.2f, 0, 0}, {0.8f, 0, 0}, 0.08f).Named("Arm").Tinted(blue), 0.1f);
    Shape s = Polygonize(f, {.resolution = 48});
    ASSERT_EQ(s.influences.size(), s.VertexCount());
    const int body = s.GroupIndex("Body"), arm = s.GroupIndex("Arm");
    ASSERT_GE(body, 0);
    ASSERT_GE(arm, 0);
    // A vertex has four influence slots and a group may be in any of them, so the matching ones
    // are added up. A group that is absent gives 0.
    auto weightOf = [&](size_t v, int g) {
        float w = 0;
        for (int k = 0; k < 4; ++k)
            if (s.influences[v].group[k] == g) w += s.influences[v].weight[k];
        return w;
    };
    bool sawBlend = false;
    for (size_t v = 0; v < s.VertexCount(); ++v) {
        const Vec3 p = s.positions[v];
        float sum = 0;
        for (float w : s.influences[v].weight) sum += w;
        EXPECT_NEAR(sum, 1, 1e-4f);
        // Here the arm, which starts at x = 0.12, is too far away to blend in, so the body must
        // own the vertex and its colour alone. Beyond x = 0.6 the same holds for the arm.
        if (p.x < -0.1f) {
            EXPECT_NEAR(weightOf(v, body), 1, 1e-4f);
            EXPECT_NEAR(s.colors[v].b, pink.b, 1e-3f);
        }
        if (p.x > 0.6f) {
            EXPECT_NEAR(weightOf(v, arm), 1, 1e-4f);
            EXPECT_NEAR(s.colors[v].r, blue.r, 1e-3f);
        }
        float wb = weightOf(v, body);
        sawBlend = sawBlend || (wb > 0.2f && wb < 0.8f);
    }
    EXPECT_TRUE(sawBlend) << "the blend radius should share the joint";
    // Smoothing keeps weights summing to one and widens the shared band.
    Shape soft = s;
    // Only the copy is smoothed, so that vertex v can be compared before and after in the loop
    // below.
    soft.SmoothInfluences(4);
    int sharedBefore = 0, sharedAfter = 0;
    for (size_t v = 0; v < s.VertexCount(); ++v) {
        // Each comparison adds 0 or 1: this counts the vertices that neither part owns almost
        // entirely.
        sharedBefore += weightOf(v, body) > 0.05f && weightOf(v, body) < 0.95f;
        float wb = 0, sum = 0;
        for (int k = 0; k < 4; ++k) {
            sum += soft.influences[v].weight[k];
            if (soft.influences[v].group[k] == body) wb += soft.influences[v].weight[k];
        }
        EXPECT_NEAR(sum, 1, 1e-4f);
        sharedAfter += wb > 0.05f && wb < 0.95f;
    }
    EXPECT_GT(sharedAfter, sharedBefore);
}

TEST(Polygonize, CarvedFacesBelongToTheSolidTheyWereCarvedFrom) {
    Field f = Subtract(Sphere(0.4f).Named("Head"),
                       Sphere(0.15f).Moved({0, 0, -0.4f}).Named("Mouth"), 0.02f);
    Shape s = Polygonize(f, {.resolution = 40});
    ASSERT_FALSE(s.Empty());
    for (const Influence& in : s.influences) {
        // The cutting sphere has a name of its own, but it only removes material. With the full
        // weight in the first slot, nothing is left for Mouth.
        EXPECT_EQ(s.groups[in.group[0]], "Head");
        EXPECT_NEAR(in.weight[0], 1, 1e-4f);
    }
}

TEST(Polygonize, BadFieldsLogAndGiveNothing) {
    struct Case {
        const char* name;
        Field field;
    } cases[] = {
        {"empty", Field()},
        {"nothing in common", Intersect(Sphere(0.2f), Sphere(0.2f).Moved({3, 0, 0}))},
        {"zero sphere", Sphere(0)},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so that a line logged by one cannot satisfy the check of
        // the next.
        ScopedLogCapture log;
        EXPECT_TRUE(Polygonize(c.field).Empty()) << c.name;
        EXPECT_TRUE(log.Contains("Polygonize")) << c.name;
    }
}

TEST(Polygonize, TooFineAGridIsCoarsenedWithALogLine) {
    ScopedLogCapture log;
    // A sphere 1 across with cells of 0.0005 would need 2000 cells along each axis, billions of
    // samples against the 100000 allowed. The mesh must still come out, only coarser.
    Shape s = Polygonize(Sphere(0.5f), {.cellSize = 0.0005f, .maxSamples = 100000});
    EXPECT_FALSE(s.Empty());
    EXPECT_TRUE(log.Contains("coarsened"));
}

}  // namespace
