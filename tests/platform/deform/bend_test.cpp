#include "platform/deform/bend.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace platform;
using namespace platform::deform;

constexpr float kPi = 3.14159265f;

// A strip's centreline along x from 0 to length, n + 1 points, normals up.
void Strip(float length, int n, std::vector<Vec3>& p, std::vector<Vec3>& nrm) {
    p.clear();
    nrm.clear();
    for (int i = 0; i <= n; ++i) {
        p.emplace_back(length * i / n, 0, 0.25f);
        nrm.emplace_back(0, 1, 0);
    }
}

void ExpectNear(Vec3 got, Vec3 want, const char* what, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

TEST(Bend, KnownAnglesPutTheEndOnTheArc) {
    const float L = 2;
    struct Case {
        const char* name;
        float angle;
        Vec3 end;        // where the strip's end lands
        Vec3 endNormal;  // and which way its top faces
    } cases[] = {
        {"quarter", 90, {L / (kPi / 2), L / (kPi / 2), 0.25f}, {-1, 0, 0}},
        {"half", 180, {0, 2 * L / kPi, 0.25f}, {0, -1, 0}},
        {"loop", 360, {0, 0, 0.25f}, {0, 1, 0}},
        {"quarter down", -90, {L / (kPi / 2), -L / (kPi / 2), 0.25f}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        std::vector<Vec3> p, n, bp, bn;
        Strip(L, 64, p, n);
        ApplyBend({.angle = c.angle, .limited = true, .from = 0, .to = L}, p, n, bp, bn);
        ExpectNear(bp.front(), p.front(), c.name);  // the gizmo stays put
        ExpectNear(bp.back(), c.end, c.name);
        ExpectNear(bn.back(), c.endNormal, c.name);
        // Bending keeps the strip's length and its normals square to it.
        for (size_t i = 0; i + 1 < bp.size(); ++i) {
            EXPECT_NEAR(glm::length(bp[i + 1] - bp[i]), L / 64, 1e-3f * L / 64 + 2e-5f) << c.name;
            EXPECT_NEAR(glm::length(bn[i]), 1, 1e-5f) << c.name;
            EXPECT_NEAR(glm::dot(bn[i], glm::normalize(bp[i + 1] - bp[i])), 0, 0.05f) << c.name;
        }
    }
}

TEST(Bend, BeyondTheStretchTheMeshFollowsRigidly) {
    const float L = 2;
    std::vector<Vec3> p, n, bp, bn;
    Strip(L, 64, p, n);
    ApplyBend({.angle = 90, .limited = true, .from = 0, .to = L / 2}, p, n, bp, bn);
    const float R = (L / 2) / (kPi / 2);
    ExpectNear(bp[32], {R, R, 0.25f}, "end of the stretch");
    ExpectNear(bp.back(), {R, R + L / 2, 0.25f}, "straight on, upright");
    ExpectNear(bn.back(), {-1, 0, 0}, "its normal turned with it");
}

TEST(Bend, MovingTheGizmoUnrollsARolledStrip) {
    // The tape: a strip along -x from its pivot, rolled up over [-L, 0] from the gizmo.
    // Moving the gizmo to -d lays the first d of it flat and rolls the rest.
    const float L = 3;
    std::vector<Vec3> p, n, bp, bn;
    for (int i = 0; i <= 90; ++i) {
        p.emplace_back(-L * i / 90, 0, 0);
        n.emplace_back(0, 1, 0);
    }
    const float R = L / (2 * kPi);
    for (float d : {0.f, 1.f, 2.f}) {
        ApplyBend({.angle = 360, .gizmo = {-d, 0, 0}, .limited = true, .from = -L, .to = 0}, p, n,
                  bp, bn);
        float highest = 0;
        for (size_t i = 0; i < p.size(); ++i) {
            if (p[i].x >= -d) {
                ExpectNear(bp[i], p[i], "laid flat");
            } else {
                // Rolled up off the floor, within the circle over the gizmo.
                EXPECT_GE(bp[i].y, -1e-4f) << p[i].x;
                EXPECT_LE(glm::length(bp[i] - Vec3(-d, R, 0)), R + 1e-4f) << p[i].x;
                highest = std::max(highest, bp[i].y);
            }
        }
        const float turned = (L - d) / R;  // radians of roll left
        EXPECT_NEAR(highest, turned >= kPi ? 2 * R : R * (1 - std::cos(turned)), 1e-3f) << d;
    }
}

TEST(Bend, CoilStepsEachTurnInward) {
    // Two full turns: the same spot of the roll a turn later lies nearer the centre.
    const float L = 2, coil = 0.02f;
    std::vector<Vec3> p, n, bp, bn;
    Strip(L, 200, p, n);
    ApplyBend({.angle = 720, .limited = true, .from = 0, .to = L, .coil = coil}, p, n, bp, bn);
    const Vec3 centre(0, L / (4 * kPi), 0.25f);
    float r0 = glm::length(bp[50] - centre), r1 = glm::length(bp[150] - centre);
    EXPECT_NEAR(r0 - r1, coil, 1e-4f);
}

TEST(Bend, NothingToBendLeavesTheMeshAlone) {
    std::vector<Vec3> p, n, bp, bn;
    Strip(1, 8, p, n);
    const Bend cases[] = {{.angle = 0},
                          {.angle = 90, .axis = Axis::Y, .toward = Axis::Y},
                          {.angle = 90, .limited = true, .from = 0.5f, .to = 0.5f}};
    for (const Bend& b : cases) {
        ApplyBend(b, p, n, bp, bn);
        EXPECT_EQ(bp, p);
        EXPECT_EQ(bn, n);
    }
    // Unlimited: the whole extent bends, normals may be missing.
    ApplyBend({.angle = 180}, p, {}, bp, bn);
    ExpectNear(bp.back(), {0, 2 / kPi, 0.25f}, "whole strip half round");
    EXPECT_TRUE(bn.empty());
}

}  // namespace
