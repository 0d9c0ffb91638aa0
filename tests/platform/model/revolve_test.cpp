#include "platform/model/revolve.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/log.h"
#include "platform/model/mesh_checks.h"

namespace {

using namespace platform;
using namespace platform::model;
using testsupport::IsClosed;

TEST(Revolve, CappedCylinderHasItsRingsCapsAndIsClosed) {
    const int segments = 12;
    Shape s = Revolve({{0.5f, 0}, {0.5f, 1}}, {.segments = segments});
    // Two rings of segments + 1 (the seam repeats for u), two caps of centre + ring.
    EXPECT_EQ(s.VertexCount(), size_t(2 * (segments + 1) + 2 * (segments + 2)));
    EXPECT_EQ(s.TriangleCount(), size_t(2 * segments + 2 * segments));
    EXPECT_TRUE(IsClosed(s));
    EXPECT_GT(testsupport::SignedVolume(s), 0);
    EXPECT_FLOAT_EQ(testsupport::NormalsAgreeWithWinding(s), 1.f);
    // The volume of a 12-gon prism of radius 0.5 and height 1.
    EXPECT_NEAR(testsupport::SignedVolume(s),
                0.5f * segments * 0.25f * std::sin(2 * 3.14159265f / segments), 1e-4f);
}

TEST(Revolve, PolesCloseTheSurfaceWithoutCaps) {
    // A spindle: both ends on the axis.
    std::vector<Vec2> profile;
    for (int i = 0; i <= 16; ++i) {
        float a = -1.5707963f + i * 3.14159265f / 16;
        profile.emplace_back(std::max(std::cos(a), 0.f) * 0.4f, std::sin(a) * 0.4f);
    }
    profile.front().x = profile.back().x = 0;
    Shape s = Revolve(profile, {.segments = 24, .caps = true});
    EXPECT_TRUE(IsClosed(s));
    EXPECT_FLOAT_EQ(testsupport::NormalsAgreeWithWinding(s), 1.f);
    // A smooth sphere: every normal points away from the centre.
    for (size_t i = 0; i < s.VertexCount(); ++i)
        EXPECT_GT(glm::dot(s.normals[i], glm::normalize(s.positions[i] + Vec3(0, 1e-6f, 0))), 0.95f)
            << i;
}

TEST(Revolve, HardCornersSplitAndSoftOnesShareNormals) {
    // A straight wall meeting a flat top at 90 degrees, then a soft bend.
    Shape s = Revolve({{0.5f, 0}, {0.5f, 1}, {0.3f, 1}},
                      {.segments = 8, .creaseAngle = 40, .caps = false});
    auto atTopRim = 0;
    for (size_t i = 0; i < s.VertexCount(); ++i)
        if (std::abs(s.positions[i].y - 1) < 1e-6f &&
            std::abs(glm::length(Vec2(s.positions[i].x, s.positions[i].z)) - 0.5f) < 1e-5f)
            ++atTopRim;
    EXPECT_EQ(atTopRim, 2 * 9);  // the rim is one ring for the wall and one for the top
    Shape soft = Revolve({{0.5f, 0}, {0.5f, 1}, {0.3f, 1}},
                         {.segments = 8, .creaseAngle = 100, .caps = false});
    EXPECT_LT(soft.VertexCount(), s.VertexCount());
}

TEST(Revolve, BadProfilesLogAndGiveNothing) {
    const std::vector<std::vector<Vec2>> bad = {
        {}, {{0.3f, 0}}, {{0.3f, 0}, {-0.2f, 1}}, {{0.3f, 0}, {0.3f, 0}}, {{0.3f, 0}, {NAN, 1}}};
    for (const auto& profile : bad) {
        ScopedLogCapture log;
        EXPECT_TRUE(Revolve(profile).Empty());
        EXPECT_TRUE(log.Contains("Revolve")) << profile.size();
    }
}

}  // namespace
