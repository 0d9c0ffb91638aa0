// The rig's pose maths: the reach solvers land limbs where asked, mirrors mirror.
#include "content/characters/rig.h"

#include <gtest/gtest.h>

namespace {

using namespace content::characters;
using platform::EulerToQuat;
using platform::Quat;
using platform::Vec3;

// Measures the turn that takes one orientation to the other, in degrees. Both quaternions need the
// same sign: q and -q are one orientation, yet would read near 360 here, not 0.
float AngleBetween(Quat a, Quat b) {
    return glm::degrees(glm::angle(glm::inverse(a) * b));
}

TEST(RigTest, LegsPutTheAnkleOnReachableTargetsWithTheFootTurnedAsAsked) {
    struct Case {
        const char* what;
        Side side;
        Vec3 hips;
        Vec3 ankleOffset;
        Vec3 foot;
    };
    const Case cases[] = {
        {"rest", Side::Left, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"crouched, heel up", Side::Right, {0, -0.2f, 0}, {0, 0, 0.05f}, {30, 0, 0}},
        {"stepping forward", Side::Left, {0, -0.03f, 0}, {0, 0.03f, 0.22f}, {-10, 15, 0}},
        {"kicked back", Side::Right, {0.02f, -0.02f, 0}, {0.03f, 0.34f, -0.3f}, {55, 0, 0}},
        {"seated", Side::Left, {0, -0.39f, -0.27f}, {0.02f, 0, 0.04f}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        RigPose pose;
        pose.hipsOffset = c.hips;
        const Quat foot = EulerToQuat(c.foot);
        // The target is measured from the rest ankle, not from the moved hips. In the crouched
        // case the hips drop 0.2 while the ankle keeps its rest height, so the leg has to fold to
        // meet it.
        PlaceLeg(pose, c.side, RestAnkle(c.side) + c.ankleOffset, foot);
        RigWorld w = Evaluate(pose);
        const int ankle = c.side == Side::Left ? kFootL : kFootR;
        const int knee = c.side == Side::Left ? kLowerLegL : kLowerLegR;
        EXPECT_LT(glm::distance(w.position[ankle], RestAnkle(c.side) + c.ankleOffset), 1e-4f)
            << c.what;
        EXPECT_LT(AngleBetween(w.rotation[ankle], foot), 0.05f) << c.what;
        // Bones keep their lengths and the knee bends forward, never backward.
        EXPECT_NEAR(glm::distance(w.position[knee], w.position[ankle]),
                    glm::length(RestLocalPosition(ankle)), 1e-4f)
            << c.what;
        // Forward is +z. A knee behind the midpoint of hip and ankle means the leg folded the
        // wrong way, and the 1e-3 of slack lets a nearly straight leg pass.
        Vec3 hip = w.position[c.side == Side::Left ? kUpperLegL : kUpperLegR];
        Vec3 mid = (hip + w.position[ankle]) * 0.5f;
        EXPECT_GE(w.position[knee].z, mid.z - 1e-3f) << c.what;
    }
}

TEST(RigTest, ALegOutOfReachPointsStraightAtItsTarget) {
    RigPose pose;
    const Vec3 target = RestAnkle(Side::Left) + Vec3(0, -0.3f, 0.4f);
    PlaceLeg(pose, Side::Left, target);
    RigWorld w = Evaluate(pose);
    Vec3 hip = w.position[kUpperLegL], ankle = w.position[kFootL];
    // A joint's rest offset from its parent is the length of the bone between them, so these two
    // add up to the fully stretched leg.
    const float length =
        glm::length(RestLocalPosition(kLowerLegL)) + glm::length(RestLocalPosition(kFootL));
    EXPECT_NEAR(glm::distance(hip, ankle), length, 1e-3f);
    // A dot product of 0.9999 allows about 0.8 degrees off the line to the target.
    EXPECT_GT(glm::dot(glm::normalize(ankle - hip), glm::normalize(target - hip)), 0.9999f);
}

TEST(RigTest, ArmsReachForTheWristWithTheHandAlongItsAxis) {
    RigPose pose;
    // The torso turns before the arm is solved because it carries the shoulder, while the wrist
    // target stays put.
    pose.Set(kSpine, {8, 10, 0});
    pose.Set(kChest, {-4, -6, 3});
    const Vec3 wrist(0.09f, 1.37f, 0.09f), axis = glm::normalize(Vec3(-0.2f, 1, 0.1f));
    ReachArm(pose, Side::Right, wrist, {0.6f, -1, 0.4f}, axis, {0, 0, 1});
    RigWorld w = Evaluate(pose);
    EXPECT_LT(glm::distance(w.position[kHandR], wrist), 1e-4f);
    const Vec3 restAxis = glm::normalize(RestLocalPosition(kHandR));
    // Only the axis is compared, so a twist of the hand about it would pass.
    EXPECT_GT(glm::dot(w.rotation[kHandR] * restAxis, axis), 0.9999f);
}

TEST(RigTest, MirroredPosesMirrorEveryJoint) {
    RigPose pose;
    pose.hipsOffset = {0.03f, -0.02f, 0.01f};
    pose.Set(kHips, {3, 8, -5});
    pose.Set(kChest, {-2, -6, 4});
    // Posing one arm and the opposite leg makes the halves differ, so a mirror that failed to swap
    // sides would show.
    PoseArm(pose, Side::Left, {.out = 120, .forward = 20, .elbow = 40});
    PlaceLeg(pose, Side::Right, RestAnkle(Side::Right) + Vec3(0.02f, 0.05f, 0.15f),
             EulerToQuat({20, 10, 0}));
    const RigWorld a = Evaluate(pose), b = Evaluate(Mirror(pose));
    for (int i = 0; i < kBoneCount; ++i) {
        std::string name = kBones[i].name, other = name;
        // Both tests read the unchanged name, so the second can't undo the first; a bone with
        // neither suffix is compared with itself.
        if (name.ends_with(".L")) other.back() = 'R';
        if (name.ends_with(".R")) other.back() = 'L';
        const Vec3 p = a.position[i], q = b.position[FindBone(other)];
        // Mirroring negates x alone: a joint at x = 0.03 must match its partner at -0.03.
        EXPECT_LT(glm::distance(Vec3(-p.x, p.y, p.z), q), 1e-5f) << name;
    }
}

}  // namespace
