// Where the shadow map looks: casters in view land inside it, casters out of view are
// left out, and the box holds still on the texel grid while the view moves a little.
#include "platform/render/shadow_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace platform;

// A view slice looking along +z from z = 0 (near, 1 wide) to z = 10 (far, 8 wide).
std::vector<Vec3> View(Vec3 offset = Vec3(0)) {
    std::vector<Vec3> c;
    for (int i = 0; i < 8; ++i) {
        float z = (i & 4) ? 10.f : 0.f, half = (i & 4) ? 4.f : 0.5f;
        c.push_back(offset + Vec3((i & 1) ? half : -half, (i & 2) ? half : -half, z));
    }
    return c;
}

Vec3 ToMap(const ShadowBox& b, Vec3 world) {
    return TransformPoint(b.worldToShadow, world);
}

const Vec3 kDown = glm::normalize(Vec3(0.3f, -1, 0.4f));

TEST(ShadowFitTest, CastersInViewLandInsideTheMap) {
    std::vector<std::pair<Vec3, Vec3>> casters = {{Vec3(-1, 0, 4), Vec3(0, 2, 5)},
                                                  {Vec3(1, -1, 6), Vec3(2, 0, 7)}};
    ShadowBox box = FitShadowBox(kDown, View(), casters, 512);
    ASSERT_TRUE(box.valid);
    for (const auto& [lo, hi] : casters)
        for (int c = 0; c < 8; ++c) {
            Vec3 p = ToMap(box, Vec3((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y,
                                     (c & 4) ? hi.z : lo.z));
            EXPECT_TRUE(glm::all(glm::greaterThan(p, Vec3(0))) &&
                        glm::all(glm::lessThan(p, Vec3(1))))
                << p.x << " " << p.y << " " << p.z;
        }
    // The map is small, not the whole view: a few world units over 512 texels.
    EXPECT_LT(box.texelWorld * 512, 8.f);
    // A point under a caster, farther along the light, compares deeper than the caster.
    Vec3 top = ToMap(box, Vec3(-0.5f, 2, 4.5f));
    Vec3 under = ToMap(box, Vec3(-0.5f, 2, 4.5f) + kDown * 1.5f);
    EXPECT_NEAR(top.x, under.x, 1e-4f);
    EXPECT_GT(under.z, top.z);
}

TEST(ShadowFitTest, CastersOutOfViewAreLeftOut) {
    struct Case {
        const char* what;
        std::pair<Vec3, Vec3> caster;
        bool valid;
    };
    const Case cases[] = {
        {"inside", {Vec3(0, 0, 3), Vec3(1, 1, 4)}, true},
        {"far to the side", {Vec3(40, 0, 3), Vec3(41, 1, 4)}, false},
        {"above the view, towards the light: still casts into it", {Vec3(-3, 8, 1), Vec3(-2, 9, 2)}, true},
        {"below everything, away from the light", {Vec3(-14, -60, -19), Vec3(-13, -59, -18)}, false},
    };
    for (const Case& c : cases) {
        std::pair<Vec3, Vec3> one[] = {c.caster};
        EXPECT_EQ(FitShadowBox(kDown, View(), one, 256).valid, c.valid) << c.what;
    }
    EXPECT_FALSE(FitShadowBox(kDown, View(), {}, 256).valid);
}

TEST(ShadowFitTest, SmallViewMovesKeepTheTexelGrid) {
    std::pair<Vec3, Vec3> casters[] = {{Vec3(-3, -1, 1), Vec3(3, 1, 9)}};
    const int size = 1024;
    ShadowBox first = FitShadowBox(kDown, View(), casters, size);
    ASSERT_TRUE(first.valid);
    Vec3 probe(0.123f, 0.456f, 5.5f);
    Vec3 a = ToMap(first, probe) * float(size);
    for (float dx : {0.01f, 0.037f, 0.2f}) {
        ShadowBox moved = FitShadowBox(kDown, View(Vec3(dx, 0, 0)), casters, size);
        ASSERT_TRUE(moved.valid);
        EXPECT_FLOAT_EQ(moved.texelWorld, first.texelWorld) << dx;
        // The same world point sits at the same place within its texel.
        Vec3 b = ToMap(moved, probe) * float(size);
        EXPECT_NEAR(std::fmod(b.x - a.x + 1000.f, 1.f), 0, 2e-3f) << dx;
        EXPECT_NEAR(std::fmod(b.y - a.y + 1000.f, 1.f), 0, 2e-3f) << dx;
    }
}

}  // namespace
