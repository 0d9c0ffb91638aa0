/*
 * Extrudes flat outlines, some with holes and bevels, and checks that the result is a closed solid
 * of the right size. The shared mesh checks judge the whole surface by its edges, volume and
 * normals, while FrontCapArea measures the triangulated cap alone. The solid is centred on z = 0,
 * so the front cap is looked for at minus half the depth. Outlines that cannot be used are
 * expected to give an empty shape and a log line.
 */
#include "platform/model/extrude.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/log.h"
#include "platform/model/mesh_checks.h"

namespace {

using namespace platform;
using namespace platform::model;
using testsupport::IsClosed;

TEST(Extrude, BevelledPlatesAreClosedAndKeepTheirSize) {
    struct Case {
        const char* name;
        Outline outline;
        std::vector<Outline> holes;
        float bevel;
    } cases[] = {
        {"square", Outline::Rect({1, 1}), {}, 0},
        {"bevelled square", Outline::Rect({1, 1}), {}, 0.05f},
        {"concave L",
         Outline{{{0, 0}, {1, 0}, {1, 0.3f}, {0.3f, 0.3f}, {0.3f, 1}, {0, 1}}, true},
         {},
         0.04f},
        {"plate with two holes",
         Outline::RoundedRect({2, 1}, 0.2f),
         {Outline::Circle(0.2f, 12).Translate({-0.5f, 0}),
          Outline::Circle(0.2f, 12).Translate({0.5f, 0})},
         0.03f},
    };
    for (const auto& c : cases) {
        Shape s = Extrude(c.outline, {.depth = 0.2f, .bevel = c.bevel}, c.holes);
        ASSERT_FALSE(s.Empty()) << c.name;
        EXPECT_TRUE(IsClosed(s)) << c.name;
        EXPECT_GT(testsupport::SignedVolume(s), 0) << c.name;
        // A share of exactly 1 means that no triangle has a corner normal on the wrong side.
        EXPECT_FLOAT_EQ(testsupport::NormalsAgreeWithWinding(s), 1.f) << c.name;
        auto [lo, hi] = s.Bounds();
        // The depth includes the bevels: the plate measures 0.2 from front to back whatever the
        // bevel is.
        EXPECT_NEAR(hi.z - lo.z, 0.2f, 1e-5f) << c.name;
        // The sign of Area depends on which way the points run, so sizes are taken before the
        // holes are subtracted. The concave L covers 0.3 + 0.7 * 0.3 = 0.51, which gives a volume
        // near 0.102.
        float area = std::abs(c.outline.Area());
        for (const auto& h : c.holes) area -= std::abs(h.Area());
        // The bevel takes a little off the rims; the volume stays near area x depth.
        EXPECT_NEAR(testsupport::SignedVolume(s), area * 0.2f, area * 0.2f * 0.15f) << c.name;
    }
}

TEST(Extrude, BevelRoundsTheRimAndTheFrontFacesTheCamera) {
    Shape s = Extrude(Outline::Rect({1, 1}), {.depth = 0.2f, .bevel = 0.05f, .bevelSegments = 4});
    // The front cap (z = -0.1) is inset by the bevel and faces -z.
    float frontExtent = 0;
    // Only vertices on the cap plane count; the small margin above -0.1 allows for rounding. The
    // square reaches x = 0.5, and less the bevel of 0.05 the cap must end at 0.45.
    for (size_t i = 0; i < s.VertexCount(); ++i)
        if (s.positions[i].z < -0.0999f) {
            frontExtent = std::max(frontExtent, s.positions[i].x);
            EXPECT_LT(s.normals[i].z, -0.9f);
        }
    EXPECT_NEAR(frontExtent, 0.45f, 1e-4f);
}

TEST(Extrude, BadOutlinesLogAndGiveNothing) {
    ScopedLogCapture log;
    // The three refusals are too few points, points on one line that enclose no area, and a
    // coordinate that is not a number. Each must log exactly one line.
    EXPECT_TRUE(Extrude(Outline{{{0, 0}, {1, 0}}, true}).Empty());
    EXPECT_TRUE(Extrude(Outline{{{0, 0}, {1, 0}, {2, 0}}, true}).Empty());
    EXPECT_TRUE(Extrude(Outline{{{0, 0}, {1, 0}, {NAN, 1}}, true}).Empty());
    EXPECT_EQ(log.Lines().size(), 3u);
}

}  // namespace

namespace {

// Area of the triangles of the front cap (those at z = -depth/2 facing -z).
float FrontCapArea(const platform::model::Shape& s, float z) {
    float area = 0;
    for (size_t t = 0; t + 2 < s.indices.size(); t += 3) {
        auto a = s.positions[s.indices[t]], b = s.positions[s.indices[t + 1]],
             c = s.positions[s.indices[t + 2]];
        // All three corners must be on the plane, which leaves out walls and bevels that only
        // touch it with an edge or a corner.
        if (std::abs(a.z - z) > 1e-6f || std::abs(b.z - z) > 1e-6f || std::abs(c.z - z) > 1e-6f)
            continue;
        // Areas are added without a sign, so triangles that overlap or cover a hole make the sum
        // too large instead of cancelling out.
        area += glm::length(glm::cross(b - a, c - a)) / 2;
    }
    return area;
}

TEST(Extrude, CapsCoverTheOutlineLessItsHoles) {
    using namespace platform;
    using namespace platform::model;
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        // Points are 36 degrees apart, starting straight up: even ones at radius 0.5 are the five
        // tips, odd ones at 0.3 the notches between them.
        float a = i * 36 * kDeg2Rad + 1.5708f, r = i % 2 ? 0.3f : 0.5f;
        star.emplace_back(std::cos(a) * r, std::sin(a) * r);
    }
    std::vector<Vec2> flower;
    for (int i = 0; i < 120; ++i) {
        float a = i * 3 * kDeg2Rad;
        // The radius swings between 0.26 and 0.5 five times a turn, which gives petals with
        // concave stretches between them.
        float r = 0.38f + 0.12f * std::cos(5 * a);
        flower.emplace_back(std::cos(a) * r, std::sin(a) * r);
    }
    struct Case {
        const char* name;
        Outline outline;
        std::vector<Outline> holes;
    } cases[] = {
        {"smooth star with a hole", Outline::Smooth(star, 8), {Outline::Circle(0.1f, 32)}},
        {"flower with a hole", Outline{flower, true}, {Outline::Circle(0.1f, 32)}},
        {"flower with two holes",
         Outline{flower, true},
         {Outline::Circle(0.05f, 16).Translate({0.15f, 0}),
          Outline::Circle(0.05f, 16).Translate({-0.15f, 0.05f})}},
        {"comb",
         Outline{{{0, 0},
                  {1, 0},
                  {1, 1},
                  {0.8f, 1},
                  {0.8f, 0.2f},
                  {0.6f, 0.2f},
                  {0.6f, 1},
                  {0.4f, 1},
                  {0.4f, 0.2f},
                  {0.2f, 0.2f},
                  {0.2f, 1},
                  {0, 1}},
                 true},
         {}},
    };
    for (const auto& c : cases) {
        Shape s = Extrude(c.outline, {.depth = 0.1f}, c.holes);
        // For the comb this is the unit square less two slots of 0.2 by 0.8: 1 - 0.32 = 0.68. The
        // tolerance of a thousandth leaves no room for a missing or doubled triangle of any size
        // that matters.
        float want = std::abs(c.outline.Area());
        for (const auto& h : c.holes) want -= std::abs(h.Area());
        EXPECT_NEAR(FrontCapArea(s, -0.05f), want, want * 1e-3f) << c.name;
        EXPECT_TRUE(testsupport::IsClosed(s)) << c.name;
    }
}

TEST(Extrude, ABevelTooWideForATipIsMadeSmallerNotFolded) {
    using namespace platform;
    using namespace platform::model;
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        float a = i * 36 * kDeg2Rad + 1.5708f, r = i % 2 ? 0.3f : 0.5f;
        star.emplace_back(std::cos(a) * r, std::sin(a) * r);
    }
    Outline outline = Outline::Smooth(star, 8);
    ScopedLogCapture log;
    // A bevel of 0.06 is more than the star's tips have room for. The mesh must stay closed with a
    // positive volume, and the log must say that the bevel was a problem.
    Shape s = Extrude(outline, {.depth = 0.14f, .bevel = 0.06f}, {Outline::Circle(0.1f, 32)});
    EXPECT_TRUE(log.Contains("folds"));
    EXPECT_TRUE(testsupport::IsClosed(s));
    EXPECT_GT(testsupport::SignedVolume(s), 0);
    // The front cap still covers most of the face.
    EXPECT_GT(FrontCapArea(s, -0.07f),
              0.5f * (std::abs(outline.Area()) - std::abs(Outline::Circle(0.1f, 32).Area())));
}

}  // namespace
