/*
 * Plays UIAnimation on a single element and checks its scale, position, rotation or alpha after a
 * known number of frames. Make() builds the element inactive, the test fills in start and target
 * values, and activating the node starts the show curve. The curve's value blends from the initial
 * value to the target, so 0 gives the first and 1 the second. The later tests cover hiding, which
 * has its own curve, and swapping the curve on a live element.
 */
#include "ui/ui_animation.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/ui/image.h"
#include "support/engine_fixture.h"

namespace {

using game::AnimationMoveType;
using game::AnimationType;
using game::UIAnimation;
using platform::Node;
using platform::Vec3;
using platform::anim::AnimationCurve;

class UIAnimationTest : public testsupport::EngineTest {
protected:
    // Adds 0.5 before the cast so that a product just under a whole number rounds to it instead of
    // losing a frame.
    static int Frames(float seconds) { return static_cast<int>(seconds * 60.f + 0.5f); }

    // An element resting at (10, 20, 0), set up inactive so the scene can fill it first.
    UIAnimation* Make(AnimationType type, AnimationCurve curve,
                      AnimationMoveType move = AnimationMoveType::Clamp) {
        // Overwrites the fixture's node pointer, so a test that loops destroys the previous
        // element before calling Make() again.
        node = Node::Create("Element");
        node->SetActive(false);
        node->SetLocalPosition({10, 20, 0});
        image = node->AddComponent<platform::ui::Image>();
        auto* a = node->AddComponent<UIAnimation>();
        a->animationType = type;
        a->animationMoveType = move;
        a->animationCurveShow = std::move(curve);
        return a;
    }
    Node* node = nullptr;
    platform::ui::Image* image = nullptr;
};

TEST_F(UIAnimationTest, ASingleKeyCurveDoesNothing) {
    // With only one key the curve must not run at all: applying its value of 5 would give a scale
    // of 5, but the scale stays at 1.
    UIAnimation* a = Make(AnimationType::LocalScale, AnimationCurve{{0, 5}});
    a->initialV3 = Vec3(0);
    a->targetV3 = Vec3(1);
    node->SetActive(true);
    Step(10);
    EXPECT_EQ(node->LocalScale(), Vec3(1));
}

TEST_F(UIAnimationTest, AClampCurveRunsToItsLastKeyAndStaysThere) {
    UIAnimation* a = Make(AnimationType::LocalScale, AnimationCurve::Linear(0, 0, 0.4f, 1));
    a->initialV3 = Vec3(0);
    a->targetV3 = Vec3(2);
    node->SetActive(true);
    // Half of the 0.4 s curve gives 0.5, so the scale is 0 + 2 * 0.5 = 1. The 2 extra frames below
    // make sure the last key is passed.
    Step(Frames(0.2f));
    EXPECT_NEAR(node->LocalScale().x, 1.f, 0.05f);
    Step(Frames(0.2f) + 2);
    EXPECT_FLOAT_EQ(node->LocalScale().x, 2.f);
    node->SetLocalScale(Vec3(7));  // nothing drives it any more
    Step(5);
    EXPECT_FLOAT_EQ(node->LocalScale().x, 7.f);
}

TEST_F(UIAnimationTest, LocalPositionOvershootCarriesOnAndADipStopsAtTheStart) {
    struct Case {
        float peak;
        float wantY;
    };
    // I = (0, -100, 0), T = 0: rest place L = (10, 20). A peak of 1.2 is 20 above L; a
    // dip to -0.2 stays at L + I.
    for (Case c : {Case{1.2f, 40.f}, Case{-0.2f, -80.f}}) {
        // The y is 20 - 100 * (1 - value): 1.2 gives 40, while -0.2 is held at 0 and gives -80
        // instead of -100. At 0.75 s the curve lies between its two keys at the peak.
        UIAnimation* a = Make(AnimationType::LocalPositon,
                              AnimationCurve{{0, 0}, {0.5f, c.peak}, {1.f, c.peak}});
        a->initialV3 = Vec3(0, -100, 0);
        a->targetV3 = Vec3(0);
        node->SetActive(true);
        Step(Frames(0.75f));
        EXPECT_NEAR(node->LocalPosition().y, c.wantY, 0.01f) << c.peak;
        EXPECT_FLOAT_EQ(node->LocalPosition().x, 10.f);
        // The resting place is recorded as the base for the offsets, not the place the element was
        // moved to.
        EXPECT_EQ(a->localInitialV3, Vec3(10, 20, 0));
        platform::Destroy(node);
        // Lets the destruction finish before the next case builds its element.
        Step();
    }
}

TEST_F(UIAnimationTest, AlphaAboveOneHoldsTheTarget) {
    // Unclamped, 1.5 would give 0.2 + 0.6 * 1.5 = 1.1; the alpha stops at the target of 0.8
    // instead. Only alpha is written, so the other channels keep their values.
    UIAnimation* a = Make(AnimationType::Alpha, AnimationCurve{{0, 0}, {0.2f, 1.5f}, {0.5f, 1.5f}});
    a->initialAlpha = 0.2f;
    a->targetAlpha = 0.8f;
    image->color = platform::Color(0.1f, 0.2f, 0.3f, 1);
    node->SetActive(true);
    Step(Frames(0.3f));
    EXPECT_FLOAT_EQ(image->color.a, 0.8f);
    EXPECT_FLOAT_EQ(image->color.r, 0.1f);
    EXPECT_FLOAT_EQ(image->color.b, 0.3f);
}

TEST_F(UIAnimationTest, PositionRotationAndScaleBlendTheirVectors) {
    struct Case {
        AnimationType type;
        Vec3 target;
    };
    for (Case c :
         {Case{AnimationType::Position, {100, 0, 0}}, Case{AnimationType::LocalScale, {3, 3, 3}},
          Case{AnimationType::Rotation, {0, 0, 90}}}) {
        UIAnimation* a = Make(c.type, AnimationCurve::Linear(0, 0, 1, 1));
        // These three types use the vectors as they stand, without adding the resting place:
        // halfway to x = 100 is 50, although the element rests at x = 10. Scale starts from 1, so
        // its middle is (1 + 3) / 2 = 2.
        a->initialV3 = c.type == AnimationType::LocalScale ? Vec3(1) : Vec3(0);
        a->targetV3 = c.target;
        node->SetActive(true);
        Step(Frames(0.5f));
        Vec3 mid = (a->initialV3 + c.target) * 0.5f;
        Vec3 got = c.type == AnimationType::Position   ? node->Position()
                   : c.type == AnimationType::Rotation ? node->EulerAngles()
                                                       : node->LocalScale();
        EXPECT_NEAR(got.x, mid.x, 2.f) << static_cast<int>(c.type);
        EXPECT_NEAR(got.z, mid.z, 2.f) << static_cast<int>(c.type);
        platform::Destroy(node);
        Step();
    }
}

TEST_F(UIAnimationTest, PingPongKeepsMovingAfterTheLastKey) {
    UIAnimation* a = Make(AnimationType::LocalScale, AnimationCurve::Linear(0, 0, 0.5f, 1),
                          AnimationMoveType::PingPong);
    a->initialV3 = Vec3(1);
    a->targetV3 = Vec3(2);
    node->SetActive(true);
    // The curve takes 0.5 s each way, so at 0.75 s its value is back to 0.5 and the scale is 1.5;
    // at 1 s it is 0 again and the scale is 1.
    Step(Frames(0.75f));  // on the way back
    EXPECT_NEAR(node->LocalScale().x, 1.5f, 0.05f);
    Step(Frames(0.25f));
    EXPECT_NEAR(node->LocalScale().x, 1.f, 0.05f);
}

TEST_F(UIAnimationTest, DisabledEnableFlagAndInactiveElementsStartNothing) {
    UIAnimation* a = Make(AnimationType::LocalScale, AnimationCurve::Linear(0, 0, 0.2f, 1));
    a->initialV3 = Vec3(0);
    a->targetV3 = Vec3(2);
    // Holds back only the start that activation makes. It stays false to the end of the test,
    // where a direct ShowAnimation() on the active node still plays.
    a->enable = false;
    node->SetActive(true);
    Step(20);
    EXPECT_EQ(node->LocalScale(), Vec3(1));
    node->SetActive(false);
    // Called on an inactive node, this must start nothing, even though 20 frames would be enough
    // for the 0.2 s curve.
    a->ShowAnimation();
    Step(20);
    EXPECT_EQ(node->LocalScale(), Vec3(1));
    node->SetActive(true);
    a->ShowAnimation();
    Step(20);
    EXPECT_FLOAT_EQ(node->LocalScale().x, 2.f);
}

TEST_F(UIAnimationTest, EveryActivationReplaysFromTheStart) {
    UIAnimation* a = Make(AnimationType::LocalScale, AnimationCurve::Linear(0, 0, 1, 1));
    a->initialV3 = Vec3(0);
    a->targetV3 = Vec3(1);
    node->SetActive(true);
    Step(Frames(0.5f));
    node->SetActive(false);
    Step(Frames(0.3f));
    EXPECT_NEAR(node->LocalScale().x, 0.5f, 0.03f);  // stopped while hidden
    node->SetActive(true);
    // Had the run resumed from where it stopped, the scale would be 0.7; starting over gives 0.2.
    Step(Frames(0.2f));
    EXPECT_NEAR(node->LocalScale().x, 0.2f, 0.03f);
}

TEST_F(UIAnimationTest, HideScalesByItsCurveThenDeactivates) {
    // The empty show curve keeps activation from animating, so the scale comes from the hide curve
    // alone: its value is the scale itself, 0.5 after half of the 0.3 s.
    UIAnimation* a = Make(AnimationType::LocalScale, AnimationCurve{});
    a->animationCurveHide = AnimationCurve::Linear(0, 1, 0.3f, 0);
    node->SetActive(true);
    a->HideUI();
    Step(Frames(0.15f));
    EXPECT_NEAR(node->LocalScale().x, 0.5f, 0.05f);
    EXPECT_TRUE(node->ActiveSelf());
    Step(Frames(0.15f) + 2);
    EXPECT_FALSE(node->ActiveSelf());
    EXPECT_FLOAT_EQ(node->LocalScale().x, 0.f);
}

TEST_F(UIAnimationTest, HideWithoutACurveIsLogged) {
    UIAnimation* a = Make(AnimationType::LocalScale, AnimationCurve{});
    node->SetActive(true);
    platform::ScopedLogCapture log;
    // Without a hide curve the call leaves the element active and only writes a log line.
    a->HideUI();
    Step(3);
    EXPECT_TRUE(log.Contains("has no hide curve"));
    EXPECT_TRUE(node->ActiveSelf());
}

TEST_F(UIAnimationTest, SetAnimationCurveReplacesAndPlaysLater) {
    UIAnimation* a = Make(AnimationType::LocalScale, AnimationCurve{});
    node->SetActive(true);
    // Plays after a delay of 0.5 s: at 0.4 s the start is still pending under the name
    // "ShowAnimation", and by 0.8 s the 0.2 s curve has ended at 4.
    a->SetAnimationCurve(AnimationCurve::Linear(0, 0, 0.2f, 1), AnimationType::LocalScale, Vec3(0),
                         Vec3(4), true, 0.5f);
    Step(Frames(0.4f));
    EXPECT_EQ(node->LocalScale(), Vec3(1));
    EXPECT_TRUE(a->IsInvoking("ShowAnimation"));
    Step(Frames(0.4f));
    EXPECT_FLOAT_EQ(node->LocalScale().x, 4.f);
    // This form keeps the type and vectors set before and starts without delay: the last key of
    // 0.5 gives 0 + 4 * 0.5 = 2.
    a->SetAnimationCurve(AnimationCurve::Linear(0, 0, 0.2f, 0.5f), true);
    Step(Frames(0.3f));
    EXPECT_FLOAT_EQ(node->LocalScale().x, 2.f);
}

}  // namespace
