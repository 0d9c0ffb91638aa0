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
        {"concave L", Outline{{{0, 0}, {1, 0}, {1, 0.3f}, {0.3f, 0.3f}, {0.3f, 1}, {0, 1}}, true}, {}, 0.04f},
        {"plate with two holes", Outline::RoundedRect({2, 1}, 0.2f), {Outline::Circle(0.2f, 12).Translate({-0.5f, 0}), Outline::Circle(0.2f, 12).Translate({0.5f, 0})}, 0.03f},
    };
    for (const auto& c : cases) {
        Shape s = Extrude(c.outline, {.depth = 0.2f, .bevel = c.bevel}, c.holes);
        ASSERT_FALSE(s.Empty()) << c.name;
        EXPECT_TRUE(IsClosed(s)) << c.name;
        EXPECT_GT(testsupport::SignedVolume(s), 0) << c.name;
        EXPECT_FLOAT_EQ(testsupport::NormalsAgreeWithWinding(s), 1.f) << c.name;
        auto [lo, hi] = s.Bounds();
        EXPECT_NEAR(hi.z - lo.z, 0.2f, 1e-5f) << c.name;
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
    for (size_t i = 0; i < s.VertexCount(); ++i)
        if (s.positions[i].z < -0.0999f) {
            frontExtent = std::max(frontExtent, s.positions[i].x);
            EXPECT_LT(s.normals[i].z, -0.9f);
        }
    EXPECT_NEAR(frontExtent, 0.45f, 1e-4f);
}

TEST(Extrude, BadOutlinesLogAndGiveNothing) {
    ScopedLogCapture log;
    EXPECT_TRUE(Extrude(Outline{{{0, 0}, {1, 0}}, true}).Empty());
    EXPECT_TRUE(Extrude(Outline{{{0, 0}, {1, 0}, {2, 0}}, true}).Empty());
    EXPECT_TRUE(Extrude(Outline{{{0, 0}, {1, 0}, {NAN, 1}}, true}).Empty());
    EXPECT_EQ(log.Lines().size(), 3u);
}

}  // namespace
