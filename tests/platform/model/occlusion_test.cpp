// Baked occlusion (Shape::BakeOcclusion, ComputeOcclusion in shape.h).
#include <gtest/gtest.h>

#include "platform/model/extrude.h"
#include "platform/model/isosurface.h"
#include "platform/model/revolve.h"
#include "platform/model/shape.h"

namespace {

using namespace platform;
using namespace platform::model;

// A hat: a brim and a crown; where the brim's top meets the crown is a crease, the
// underside of the brim and the top of the crown are open.
Shape Hat() {
    return Revolve({{0, 0}, {1, 0}, {1, 0.05f}, {0.3f, 0.05f}, {0.3f, 0.8f}, {0, 0.8f}},
                   {.segments = 32});
}

TEST(Occlusion, CreasesDarkerThanOpenFacesAndNeverBeyondTheBound) {
    Shape s = Hat();
    s.Paint(Color(0.8f, 0.6f, 0.9f, 1));
    const std::vector<Color> before = s.colors;
    std::vector<float> occ = ComputeOcclusion(s, {});
    s.BakeOcclusion({.strength = 0.9f});  // asks for more than the bound allows
    float crease = 1, open = 0;
    for (size_t i = 0; i < s.VertexCount(); ++i) {
        const Vec3 p = s.positions[i], n = s.normals[i];
        const float r = std::sqrt(p.x * p.x + p.z * p.z);
        float k = s.colors[i].r / before[i].r;
        EXPECT_GE(k, 0.65f - 1e-5f) << i;
        EXPECT_LE(k, 1.f + 1e-6f) << i;
        EXPECT_NEAR(s.colors[i].g / before[i].g, k, 1e-5f);
        EXPECT_EQ(s.colors[i].a, before[i].a);
        EXPECT_NEAR(1 - 0.35f * occ[i], k, 1e-5f);
        // The brim's top where the crown rises from it; the brim's underside.
        if (n.y > 0.9f && std::abs(p.y - 0.05f) < 1e-4f && std::abs(r - 0.3f) < 1e-3f)
            crease = std::min(crease, 1 - k);
        if (n.y < -0.9f) open = std::max(open, 1 - k);
    }
    EXPECT_GT(crease, 0.08f);
    EXPECT_LT(open, 0.02f);
}

TEST(Occlusion, OpenFacesStayNearlyUntouchedAtAnyGrid) {
    // A thin-walled pot: the outside of the wall never sees its own inside, whatever the
    // voxel size (a ray that starts inside a voxel of its own surface would darken it).
    std::vector<Vec2> wall = {{0, 0}, {0.2f, 0}};
    for (Vec2 p : SmoothProfile({{0.2f, 0},
                                 {0.3f, 0.06f},
                                 {0.4f, 0.32f},
                                 {0.36f, 0.62f},
                                 {0.21f, 0.9f},
                                 {0.18f, 1.02f},
                                 {0.25f, 1.16f}},
                                8))
        wall.push_back(p);
    for (Vec2 p : SmoothProfile({{0.22f, 1.18f},
                                 {0.15f, 1.02f},
                                 {0.18f, 0.9f},
                                 {0.33f, 0.62f},
                                 {0.36f, 0.34f},
                                 {0.24f, 0.1f}},
                                6))
        wall.push_back(p);
    wall.push_back({0, 0.08f});
    Shape pot = Revolve(wall, {.segments = 56});
    Shape ball = Polygonize(Sphere(0.5f), {.resolution = 24});
    for (int resolution = 24; resolution <= 56; resolution += 4) {
        std::vector<float> occ = ComputeOcclusion(ball, {}, {.resolution = resolution});
        for (float o : occ) ASSERT_LT(o, 0.05f) << resolution;
        occ = ComputeOcclusion(pot, {}, {.resolution = resolution});
        for (size_t i = 0; i < occ.size(); ++i) {
            Vec3 p = pot.positions[i], n = pot.normals[i];
            if (n.x * p.x + n.z * p.z > 0 && p.y > 0.3f && p.y < 0.8f) {
                ASSERT_LT(occ[i], 0.1f) << resolution << " vertex " << i;
            }
        }
    }
}

TEST(Occlusion, FloorAndOtherPartsShadeContactPoints) {
    Shape ball = Polygonize(Sphere(0.3f).Moved({0, 0.3f, 0}), {.resolution = 24});
    std::vector<float> alone = ComputeOcclusion(ball, {});
    std::vector<float> onFloor = ComputeOcclusion(ball, {}, {.floor = true, .floorY = 0});
    Shape block = Extrude(Outline::Rect({0.4f, 0.6f}), {.depth = 0.4f});
    block.Translate({0.5f, 0.3f, 0});
    std::vector<float> beside = ComputeOcclusion(ball, {&block});
    float bottomAlone = 0, bottomOnFloor = 0, sideAlone = 0, sideBeside = 0;
    for (size_t i = 0; i < ball.VertexCount(); ++i) {
        if (ball.positions[i].y < 0.08f) {
            bottomAlone = std::max(bottomAlone, alone[i]);
            bottomOnFloor = std::max(bottomOnFloor, onFloor[i]);
        }
        if (ball.positions[i].x > 0.25f) {
            sideAlone = std::max(sideAlone, alone[i]);
            sideBeside = std::max(sideBeside, beside[i]);
        }
    }
    EXPECT_GT(bottomOnFloor, bottomAlone + 0.2f);
    EXPECT_GT(sideBeside, sideAlone + 0.2f);
}

}  // namespace
