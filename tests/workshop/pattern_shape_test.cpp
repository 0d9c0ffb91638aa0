// Patterns: their transformed points, the silhouette mesh, and the assets refused at load.
#include "workshop/pattern_shape.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "support/engine_fixture.h"

namespace {

using game::PatternShape;
using platform::Vec2;

TEST(PatternShapeTest, TransformedPointsScaleThenOffsetInOrder) {
    PatternShape s;
    s.points = {{0, 0.5f}, {0.5f, 1}, {1, 0.25f}};
    s.scale = {20, 6};
    s.offset = {-10, 1};
    const auto q = s.TransformedPoints();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0], Vec2(-10, 4));
    EXPECT_EQ(q[1], Vec2(0, 7));
    EXPECT_EQ(q[2], Vec2(10, 2.5f));
}

TEST(PatternShapeTest, SilhouetteOfThreePoints) {
    PatternShape s;
    s.points = {{0, 1}, {1, 2}, {2, 1.5f}};
    auto mesh = PatternShape::BuildMeshFromShape(s);
    ASSERT_EQ(mesh->vertices.size(), 6u);
    EXPECT_EQ(mesh->vertices[2], platform::Vec3(1, 2, 0));
    EXPECT_EQ(mesh->vertices[3], platform::Vec3(1, -2, 0));
    EXPECT_EQ(mesh->indices, (std::vector<uint32_t>{0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5}));
    EXPECT_TRUE(mesh->normals.empty());
    EXPECT_TRUE(mesh->uv.empty());
}

// The slab over the wood: the revolved mesh's ring rectangle at every point (from the axis
// down to 0.98601 of the radius, t either side), closed, every face wound outwards so the
// back faces the guide culls are the far ones; a point on the axis gives a flat ring.
TEST(PatternShapeTest, SlabOfThePatternIsTheWoodsRingRectangleFacingOut) {
    PatternShape s;
    s.points = {{-10, 4.68f}, {0, 0}, {3, 2}, {10, 3}};
    const float t = 1;
    auto mesh = PatternShape::BuildSlabMeshFromShape(s, t);
    ASSERT_EQ(mesh->vertices.size(), 16u);
    ASSERT_EQ(mesh->indices.size(), 3u * (8 * 3 + 4));
    for (size_t i = 0; i < s.points.size(); ++i) {
        const float x = s.points[i].x, d = s.points[i].y * 5.91608f / 6.f;
        const platform::Vec3 want[4] = {{x, 0, -t}, {x, -d, -t}, {x, -d, t}, {x, 0, t}};
        for (size_t c = 0; c < 4; ++c)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(mesh->vertices[4 * i + c][k], want[c][k], 1e-5f) << i << "," << c;
    }
    // Seen from outside, a front face: its normal (left-handed, clockwise) points away
    // from the slab's middle line at its own x.
    auto depthAt = [&](float x) {
        for (size_t i = 0; i + 1 < s.points.size(); ++i)
            if (x <= s.points[i + 1].x) {
                const float f = (x - s.points[i].x) / (s.points[i + 1].x - s.points[i].x);
                return (s.points[i].y + (s.points[i + 1].y - s.points[i].y) * f) * 5.91608f / 6.f;
            }
        return s.points.back().y * 5.91608f / 6.f;
    };
    int outward = 0, faces = 0;
    for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        const auto& v = mesh->vertices;
        const platform::Vec3 a = v[mesh->indices[i]], b = v[mesh->indices[i + 1]], c = v[mesh->indices[i + 2]];
        const platform::Vec3 n = glm::cross(b - a, c - a);
        if (glm::length(n) < 1e-6f) continue;  // the flat ring on the axis
        const platform::Vec3 centre = (a + b + c) / 3.f;
        platform::Vec3 inside(centre.x, -depthAt(centre.x) * 0.5f, 0);
        if (i >= 3 * 8 * 3) inside.x = centre.x < 0 ? centre.x + 1 : centre.x - 1;  // the end caps
        ++faces;
        if (glm::dot(n, centre - inside) > 0) ++outward;
    }
    EXPECT_GT(faces, 0);
    EXPECT_EQ(outward, faces);
    // Fewer than two points: nothing to draw.
    PatternShape one;
    one.points = {{0, 1}};
    EXPECT_TRUE(PatternShape::BuildSlabMeshFromShape(one, t)->vertices.empty());
}

TEST(PatternShapeTest, ParseReadsOffsetScaleAndPoints) {
    auto s = PatternShape::Parse(R"({"offset":[-10,0],"scale":[20,6],"points":[[0,0.5],[1,0.75]]})",
                                 "Patterns/1");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->offset, Vec2(-10, 0));
    EXPECT_EQ(s->scale, Vec2(20, 6));
    ASSERT_EQ(s->points.size(), 2u);
    EXPECT_EQ(s->points[1], Vec2(1, 0.75f));
    // Offset and scale are optional.
    auto plain = PatternShape::Parse(R"({"points":[[0,1],[2,1]]})", "Patterns/2");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->scale, Vec2(1, 1));
}

TEST(PatternShapeTest, InvalidPatternsAreRefusedNamingTheAsset) {
    struct Case {
        const char* text;
        const char* why;
    } cases[] = {
        {"not json", "is not a JSON object"},
        {"[[0,1],[1,1]]", "is not a JSON object"},
        {R"({"points":[[0,1]]})", "fewer than two points"},
        {R"({"points":[]})", "fewer than two points"},
        {R"({"points":[[0,1],[2,1],[1,1]]})", "not ordered by x"},
        {R"({"points":[[0,1],[1,1],[1,2]]})", "not ordered by x"},
        // Ordered in its own units, but a negative scale turns it round.
        {R"({"scale":[-1,1],"points":[[0,1],[1,1]]})", "not ordered by x"},
        {R"({"points":[[0,1],[1,"a"]]})", "not two numbers"},
        {R"({"scale":[1],"points":[[0,1],[1,1]]})", "scale that is not two numbers"},
        {R"({"offset":[0,0]})", "has no points"},
        // Each number is a float, but scaled the radius (once accepted as infinite) or the
        // last x overflows.
        {R"({"scale":[1,1e38],"points":[[0,1],[1,10]]})", "out of range after scaling (point 1)"},
        {R"({"scale":[1e38,1],"points":[[0,1],[10,1]]})", "out of range after scaling"},
        {R"({"points":[[0,1],[1e39,1]]})", "not two numbers"},
    };
    for (const Case& c : cases) {
        platform::ScopedLogCapture log;
        EXPECT_EQ(PatternShape::Parse(c.text, "Patterns/7"), nullptr) << c.text;
        EXPECT_TRUE(log.Contains("Patterns/7")) << c.text;
        EXPECT_TRUE(log.Contains(c.why)) << c.text;
    }
}

class PatternCurrentTest : public testsupport::EngineTest {};

TEST_F(PatternCurrentTest, CurrentIsProcessWideAndStartsEmpty) {
    EXPECT_EQ(PatternShape::Current(), nullptr);
    auto s = std::make_shared<PatternShape>();
    PatternShape::SetCurrent(s);
    EXPECT_EQ(PatternShape::Current(), s);
}

}  // namespace
