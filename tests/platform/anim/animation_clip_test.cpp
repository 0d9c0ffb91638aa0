#include "platform/anim/animation_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/node.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform;
using namespace platform::anim;

// Same rotation (q and -q are one rotation).
void ExpectSameRotation(const Quat& a, const Quat& b, const char* what) {
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-5f) << what;
}

void ExpectNear(const Vec3& a, const Vec3& b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// A knee bend: three keys of rotation, two of position, one of scale, out of order.
AnimationClip Knee() {
    AnimationClip c("Knee");
    c.Rotate("Knee", {{1.0f, {0, 0, 0}}, {0, {0, 0, 0}}, {0.5f, {60, 0, 0}, Ease::Linear}});
    c.Move("Hips", {{0, {0, 1, 0}, Ease::Linear}, {1.0f, {0, 0.8f, 0.2f}}});
    c.Scale("Hips", {{0.25f, {1, 1.1f, 1}}});
    return c;
}

TEST(AnimationClipTest, SampledAtItsKeysGivesTheKeyedTransforms) {
    AnimationClip c = Knee();
    EXPECT_FLOAT_EQ(c.Length(), 1.0f);
    struct Case {
        float time;
        Vec3 kneeEuler;
        Vec3 hips;
    };
    const Case cases[] = {
        {0, {0, 0, 0}, {0, 1, 0}},
        {0.5f, {60, 0, 0}, {0, 0.9f, 0.1f}},  // hips: halfway on a linear segment
        {1.0f, {0, 0, 0}, {0, 0.8f, 0.2f}},
    };
    for (const Case& k : cases) {
        NodePose knee = c.SampleNode("Knee", k.time);
        ASSERT_TRUE(knee.hasRotation);
        EXPECT_FALSE(knee.hasPosition);
        ExpectSameRotation(knee.rotation, EulerToQuat(k.kneeEuler), "knee");
        NodePose hips = c.SampleNode("Hips", k.time);
        ExpectNear(hips.position, k.hips, 1e-5f, "hips");
        EXPECT_EQ(hips.scale, Vec3(1, 1.1f, 1));  // one key: held throughout
    }
    // Exactly the key, not an interpolation that rounds near it.
    EXPECT_EQ(c.SampleNode("Knee", 0.5f).rotation, EulerToQuat({60, 0, 0}));
}

TEST(AnimationClipTest, BetweenKeysEachSegmentUsesTheEaseOfTheKeyItLeaves) {
    AnimationClip c = Knee();
    // 0 -> 0.5 s eases in and out (the default): a quarter of the way in time is less than
    // a quarter of the angle; 0.5 -> 1 s is linear.
    auto kneeAngle = [&](float t) {
        return glm::degrees(glm::angle(c.SampleNode("Knee", t).rotation));
    };
    EXPECT_NEAR(kneeAngle(0.25f), 30.f, 0.01f);  // in-out sine is symmetric about its middle
    EXPECT_LT(kneeAngle(0.125f), 15.f - 3.f);
    EXPECT_NEAR(kneeAngle(0.75f), 30.f, 0.01f);
    EXPECT_NEAR(kneeAngle(0.625f), 45.f, 0.01f);
    // Before the first and after the last key the end values hold.
    ExpectNear(c.SampleNode("Hips", -1).position, {0, 1, 0}, 0, "before");
    ExpectNear(c.SampleNode("Hips", 3).position, {0, 0.8f, 0.2f}, 0, "after");
}

TEST(AnimationClipTest, RotationsTakeTheShortWay) {
    // 170 to -170 degrees of yaw is 20 degrees through 180, not 340 through 0.
    AnimationClip c("Turn");
    c.Rotate("", {{0, {0, 170, 0}, Ease::Linear}, {1, {0, -170, 0}}});
    Vec3 mid = QuatToEuler(c.SampleNode("", 0.5f).rotation);
    EXPECT_NEAR(mid.y, 180.f, 0.01f);
    // Quaternion keys given with opposite signs also turn the short way.
    AnimationClip q("Q");
    Quat a = EulerToQuat({0, 10, 0}), b = -EulerToQuat({0, 30, 0});
    q.RotateQuat("", {QuatKey{0, a, Ease::Linear}, QuatKey{1, b}});
    EXPECT_NEAR(QuatToEuler(q.SampleNode("", 0.5f).rotation).y, 20.f, 0.01f);
}

TEST(AnimationClipTest, KeysAtAKeyedTimeReplaceAndPosesKeySeveralBones) {
    AnimationClip c("Show");
    c.Pose(0, {{"Arm.L", {0, 0, 10}}, {"Head", {0, 0, 0}}})
        .Pose(0.4f, {{"Arm.L", {0, 0, 80}}, {"Head", {0, 20, 0}}})
        .Pose(0.4f, {{"Arm.L", {0, 0, 90}}});
    const NodeTrack* arm = c.FindNodeTrack("Arm.L");
    ASSERT_NE(arm, nullptr);
    ASSERT_EQ(arm->rotation.size(), 2u);
    ExpectSameRotation(c.SampleNode("Arm.L", 0.4f).rotation, EulerToQuat({0, 0, 90}), "arm");
    ExpectSameRotation(c.SampleNode("Head", 0.4f).rotation, EulerToQuat({0, 20, 0}), "head");
    EXPECT_FALSE(c.SampleNode("Nobody", 0.4f).hasRotation);
    EXPECT_FLOAT_EQ(c.Length(), 0.4f);
}

TEST(AnimationClipTest, WrapTimeLoopsOrClamps) {
    AnimationClip once("Once");
    once.Move("", {{0, {0, 0, 0}}, {2, {1, 0, 0}}});
    AnimationClip loop = once;
    loop.loop = true;
    struct Case {
        float time, once, loop;
    };
    const Case cases[] = {{-0.5f, 0, 1.5f}, {0.5f, 0.5f, 0.5f}, {2, 2, 0}, {5.5f, 2, 1.5f}};
    for (const Case& k : cases) {
        EXPECT_FLOAT_EQ(once.WrapTime(k.time), k.once) << k.time;
        EXPECT_FLOAT_EQ(loop.WrapTime(k.time), k.loop) << k.time;
    }
    EXPECT_FLOAT_EQ(AnimationClip("Empty").WrapTime(3), 0);
}

// A time that is not a number, infinite, or a key time that is not a number (once read past
// the last key) holds an end key; a looping clip's infinite time holds its end too.
TEST(AnimationClipTest, NonFiniteTimesHoldAnEndKey) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    for (bool looping : {false, true}) {
        AnimationClip c("Odd", looping);
        c.Move("", {{0, {0, 0, 0}}, {2, {1, 0, 0}}});
        c.Rotate("", {{0, {0, 0, 0}}, {2, {0, 90, 0}}});
        for (float t : {nan, inf, -inf}) {
            const float wrapped = c.WrapTime(t);
            EXPECT_TRUE(wrapped == 0 || wrapped == 2) << t << " loop " << looping;
            NodePose p = c.SampleNode("", t);
            EXPECT_TRUE(p.position.x == 0 || p.position.x == 1) << t << " loop " << looping;
        }
    }
    const std::vector<Vec3Key> keys{{0, Vec3(0)}, {nan, Vec3(5)}, {2, Vec3(1)}};
    for (float t : {nan, 1.f, 3.f}) EXPECT_TRUE(std::isfinite(SampleKeys(keys, t).x)) << t;
    const std::vector<Vec3Key> nanLast{{0, Vec3(0)}, {nan, Vec3(5)}};
    EXPECT_EQ(SampleKeys(nanLast, 1.f), Vec3(5));
}

class ClipNodesTest : public testsupport::EngineTest {};

TEST_F(ClipNodesTest, BoneNamesFindTheNearestNodeBelowAndPathsFollowChildren) {
    Node* root = Node::Create("Woman");
    Node* hips = Node::Create("Hips", root);
    Node* spine = Node::Create("Spine", hips);
    Node* hand = Node::Create("Hand", Node::Create("Arm", spine));
    Node* deep =
        Node::Create("Deep", Node::Create("Prop", Node::Create("X", Node::Create("Y", root))));
    Node* propHand = Node::Create("Hand", deep);
    EXPECT_EQ(ResolveTrackPath(*root, ""), root);
    EXPECT_EQ(ResolveTrackPath(*root, "Spine"), spine);
    EXPECT_EQ(ResolveTrackPath(*root, "Hand"), hand);  // the shallower of the two
    EXPECT_EQ(ResolveTrackPath(*root, "Y/X/Prop/Deep/Hand"), propHand);
    EXPECT_EQ(ResolveTrackPath(*root, "Hips/Arm"), nullptr);  // a path is followed exactly
    EXPECT_EQ(ResolveTrackPath(*root, "Tail"), nullptr);
}

TEST_F(ClipNodesTest, ApplyToPosesTheTreeAndSkipsMissingNodes) {
    Node* root = Node::Create("Woman");
    Node* hips = Node::Create("Hips", root);
    Node* knee = Node::Create("Knee", Node::Create("Leg", hips));
    AnimationClip c = Knee();
    c.Rotate("Tail", {{0, {0, 0, 45}}});
    EXPECT_EQ(c.ApplyTo(*root, 0.5f), 2);
    ExpectSameRotation(knee->LocalRotation(), EulerToQuat({60, 0, 0}), "knee");
    ExpectNear(hips->LocalPosition(), {0, 0.9f, 0.1f}, 1e-5f, "hips");
}

}  // namespace
