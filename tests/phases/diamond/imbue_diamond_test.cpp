// The diamond step: automatic setting (its cadence, every hole in turn, completion and
// the tweezers' withdrawal), kinds, manual setting with the tweezers' ray (snap, set on
// release, the drop marker, holes filled by hand skipped later), the view margin and the
// input that comes before the step starts.
#include "phases/diamond/imbue_diamond.h"

#include <gtest/gtest.h>

#include "diamond_step_fixture.h"
#include "platform/core/log.h"

namespace {

using namespace diamondtest;

class ImbueDiamondTest : public DiamondStepTest {
protected:
    // Holds the tweezers' ray on a world point: their tip in the plane they move in, the
    // ray (local down = +z here) through the point.
    void AimAt(Vec3 p) {
        Vec3 tip = imbue->tweezers->Position();
        imbue->tweezers->SetPosition(Vec3(p.x, p.y, tip.z));
        imbue->TweezerMove(Vec2(0));
    }
};

TEST_F(ImbueDiamondTest, EveryHoleGetsADiamondAndTheLastOneEndsTheStep) {
    StartStep();
    EXPECT_EQ(imbue->diamondMaxCount, kHoles);
    EXPECT_TRUE(imbue->shoe->IsChildOf(imbue->shoePosition.Get()));
    ASSERT_TRUE(imbue->currentDiamond);
    EXPECT_EQ(imbue->currentDiamond->Parent(), imbue->diamondPos.Get());
    EXPECT_EQ(imbue->currentDiamond->name, "Diamond1");
    EXPECT_TRUE(buttons[0]->isChoose);

    imbue->ClickDown();
    for (int n = 1; n <= kHoles; ++n) {
        ASSERT_TRUE(StepUntil([&] { return imbue->imbueCount == n; }, 60)) << n;
        EXPECT_EQ(SetIn(n - 1), "Diamond1");
        EXPECT_FALSE(HoleFree(n - 1));
        EXPECT_FALSE(Hole(n - 1)->GetChild(0)->ActiveSelf());  // the empty-hole mark
        Node* gem = Hole(n - 1)->GetChild(1);
        EXPECT_TRUE(gem->GetChild(0)->ActiveSelf());  // its glint
        EXPECT_NEAR(std::abs(glm::dot(gem->LocalRotation(), EulerToQuat(Vec3(0, 0, 90)))), 1, 1e-5f);
        if (n < kHoles) {
            EXPECT_FALSE(imbue->completeFx->ActiveSelf());
        }
    }
    // The last one: the bar ends on exactly 1, the customer reacts, the effect plays.
    const float x = imbue->tweezers->Position().x;
    EXPECT_TRUE(imbue->completeFx->ActiveSelf());
    EXPECT_EQ(customer->emojiShown, 1);
    Step(20);
    EXPECT_EQ(Fill(), 1.f);
    EXPECT_TRUE(panel->isComplete);
    // The tweezers withdraw by 0.3 to the left over 2 s, then the order moves on.
    Step(40);
    EXPECT_LT(imbue->tweezers->Position().x, x - 0.1f);
    ASSERT_TRUE(StepUntil([&] { return !imbue->tweezers->ActiveSelf(); }, 90));
    EXPECT_NEAR(imbue->tweezers->Position().x, x - 0.3f, 1e-3f);
    EXPECT_FALSE(panel->GetNode()->ActiveSelf());
    EXPECT_TRUE(customer->stepsList[3]->ActiveSelf());  // the order flow took it
    // A finger still down sets nothing more.
    Step(40);
    EXPECT_EQ(imbue->imbueCount, kHoles);
}

TEST_F(ImbueDiamondTest, HeldFingerSetsOnTheNextFrameThenAtTheCadence) {
    StartStep();
    // Frames between settings: the accumulated frame time has to exceed 0.3 s.
    int cadence = 0;
    for (float t = 0; !(t > imbue->duration); t += 1.f / 60) ++cadence;
    imbue->ClickDown();
    std::vector<int> starts;
    bool was = false;
    for (int frame = 1; frame <= 1 + 3 * cadence + 2; ++frame) {
        Step();
        if (imbue->isImbuing && !was) starts.push_back(frame);
        was = imbue->isImbuing;
    }
    ASSERT_GE(starts.size(), 4u);
    EXPECT_EQ(starts[0], 1);
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(starts[i] - starts[i - 1], cadence) << i;
    imbue->ClickUp();
    Step(cadence + 5);
    EXPECT_EQ(imbue->imbueCount, 4);  // nothing while the finger is up
}

TEST_F(ImbueDiamondTest, QuickTapsNeverSetOneHoleTwice) {
    StartStep();
    // Every tap restarts the clock, so each asks for a dip on the next frame, while the
    // last dip is still on its way into its (still free) hole.
    for (int tap = 0; tap < 12; ++tap) {
        imbue->ClickDown();
        Step();
        imbue->ClickUp();
        Step();
    }
    Step(30);
    int filled = 0;
    for (int i = 0; i < kHoles; ++i) {
        int stones = 0;
        for (size_t c = 0; c < Hole(i)->ChildCount(); ++c)
            stones += Hole(i)->GetChild(c)->name.rfind("Diamond", 0) == 0;
        EXPECT_LE(stones, 1) << i;
        filled += stones;
    }
    EXPECT_GT(filled, 0);
    EXPECT_EQ(imbue->imbueCount, filled);
}

TEST_F(ImbueDiamondTest, AnotherKindSwapsTheHeldDiamondAndKeepsTheSetOnes) {
    StartStep();
    imbue->ClickDown();
    ASSERT_TRUE(StepUntil([&] { return imbue->imbueCount == 2; }, 120));
    imbue->ClickUp();
    Step(10);
    buttons[1]->BtnOnClick(2);  // through the order flow, as the panel's button does
    Step();
    ASSERT_TRUE(imbue->currentDiamond);
    EXPECT_EQ(imbue->diamondId, 2);
    EXPECT_EQ(imbue->currentDiamond->name, "Diamond2");
    EXPECT_EQ(imbue->currentDiamond->Parent(), imbue->diamondPos.Get());
    EXPECT_EQ(imbue->diamondPos->ChildCount(), 1u);  // the old one is gone
    EXPECT_EQ(SetIn(0), "Diamond1");
    EXPECT_EQ(SetIn(1), "Diamond1");
    // Buttons: 1 back to its plain look, 2 chosen and grown.
    Step(20);
    EXPECT_FALSE(buttons[0]->isChoose);
    EXPECT_FALSE(buttons[0]->chooseShow->ActiveSelf());
    EXPECT_FLOAT_EQ(buttons[0]->GetNode()->LocalScale().x, 1);
    EXPECT_TRUE(buttons[1]->chooseShow->ActiveSelf());
    EXPECT_FLOAT_EQ(buttons[1]->GetNode()->LocalScale().x, 1.15f);
    imbue->ClickDown();
    ASSERT_TRUE(StepUntil([&] { return imbue->imbueCount == 3; }, 60));
    EXPECT_EQ(SetIn(2), "Diamond2");
}

TEST_F(ImbueDiamondTest, ManualSettingSnapsSetsOnReleaseAndAutomaticSkipsThoseHoles) {
    StartStep();
    panel->GMBtnOnClick();
    ASSERT_FALSE(imbue->isAutoImbue);
    imbue->ClickDown();
    Step(3);
    EXPECT_FALSE(imbue->isImbuing);  // no automatic dips by hand
    // Over hole 2 the held diamond snaps in; lifting sets it.
    AimAt(Hole(2)->Position());
    EXPECT_EQ(imbue->currentPos.Get(), Hole(2)->GetComponent<Collider>());
    EXPECT_EQ(imbue->currentDiamond->Parent(), Hole(2));
    imbue->ClickUp();
    EXPECT_EQ(imbue->imbueCount, 1);
    EXPECT_EQ(SetIn(2), "Diamond1");
    EXPECT_FALSE(HoleFree(2));
    EXPECT_FALSE(Hole(2)->GetChild(0)->ActiveSelf());
    EXPECT_TRUE(Hole(2)->GetChild(1)->GetChild(0)->ActiveSelf());
    ASSERT_TRUE(imbue->currentDiamond);  // a fresh one in the holder
    EXPECT_EQ(imbue->currentDiamond->Parent(), imbue->diamondPos.Get());
    Step(15);

    // Back to automatic: holes 0, 1, then 3, skipping the one set by hand.
    panel->GMBtnOnClick();
    ASSERT_TRUE(imbue->isAutoImbue);
    imbue->ClickDown();
    for (int expect : {0, 1, 3}) {
        int before = imbue->imbueCount;
        ASSERT_TRUE(StepUntil([&] { return imbue->imbueCount == before + 1; }, 60));
        EXPECT_EQ(SetIn(expect), "Diamond1") << expect;
    }
    EXPECT_EQ(SetIn(4), "");
}

TEST_F(ImbueDiamondTest, ReleaseOffAHoleSetsNothingAndTheDropMarkerShowsWhereItPoints) {
    StartStep();
    imbue->ChangeImbueModel();
    imbue->ClickDown();
    // Over the heel between two holes: the marker sits where the ray meets the heel.
    Vec3 between = (Hole(0)->Position() + Hole(1)->Position()) * 0.5f + Vec3(0.012f, 0, 0);
    AimAt(between);
    ASSERT_TRUE(imbue->DropPoint->ActiveSelf());
    // (On the heel's face, within the physics' contact margin.)
    const Vec3 mark = imbue->DropPoint->Position();
    EXPECT_NEAR(mark.x, between.x, 1e-5f);
    EXPECT_NEAR(mark.y, between.y, 1e-5f);
    EXPECT_NEAR(mark.z, 0.005f, 0.007f);
    EXPECT_EQ(imbue->currentDiamond->Parent(), imbue->diamondPos.Get());
    // Over nothing: no marker.
    AimAt(Vec3(0.5f, 0.5f, 0));
    EXPECT_FALSE(imbue->DropPoint->ActiveSelf());
    // A snap into a hole, then away again before lifting: nothing is set.
    AimAt(Hole(1)->Position());
    ASSERT_EQ(imbue->currentDiamond->Parent(), Hole(1));
    AimAt(between);
    imbue->ClickUp();
    EXPECT_EQ(imbue->imbueCount, 0);
    for (int i = 0; i < kHoles; ++i) EXPECT_TRUE(HoleFree(i)) << i;
    EXPECT_FALSE(imbue->DropPoint->ActiveSelf());
    EXPECT_EQ(imbue->currentDiamond->Parent(), imbue->diamondPos.Get());
}

TEST_F(ImbueDiamondTest, TweezersStayInsideTheViewOneAxisAtATime) {
    StartStep();
    auto* cam = Camera::Main();
    const Vec3 middle(0.5f, 0.5f, 0.2f);
    struct Case {
        const char* name;
        Vec3 from, viewport;
        bool keepX, keepY;
    } cases[] = {{"inside", middle, Vec3(0.9f, 0.1f, 0.2f), false, false},
                 {"right edge", middle, Vec3(0.95f, 0.5f, 0.2f), true, false},
                 {"bottom edge", middle, Vec3(0.4f, 0.05f, 0.2f), false, true},
                 {"corner", middle, Vec3(0.97f, 0.98f, 0.2f), true, true},
                 // Already outside the band: back towards it is allowed, further out is not.
                 {"outside, coming back", Vec3(0.02f, 0.99f, 0.2f), Vec3(0.04f, 0.97f, 0.2f), false, false},
                 {"outside, going further", Vec3(0.02f, 0.99f, 0.2f), Vec3(0.01f, 0.995f, 0.2f), true, true}};
    for (const Case& c : cases) {
        const Vec3 from = cam->ViewportToWorldPoint(c.from);
        Vec3 to = cam->ViewportToWorldPoint(c.viewport);
        Vec3 got = game::ImbueDiamond::AdjustViewPos(cam, to, from, 0.06f);
        EXPECT_FLOAT_EQ(got.x, c.keepX ? from.x : to.x) << c.name;
        EXPECT_FLOAT_EQ(got.y, c.keepY ? from.y : to.y) << c.name;
        EXPECT_FLOAT_EQ(got.z, to.z) << c.name;
    }
    // A drag moves the tweezers only by hand, half a unit per screen width on both axes.
    const Vec3 at = imbue->tweezers->Position();
    imbue->TweezerMove(Vec2(72, 0));
    EXPECT_EQ(imbue->tweezers->Position(), at);
    imbue->ChangeImbueModel();
    imbue->TweezerMove(Vec2(-72, 36));
    Vec3 moved = imbue->tweezers->Position() - at;
    EXPECT_NEAR(moved.x, -0.05f, 1e-5f);
    EXPECT_NEAR(moved.y, 0.025f, 1e-5f);
}

TEST_F(ImbueDiamondTest, FingerBeforeTheStepStartsIsIgnored) {
    Step();
    imbue->SetHeelHole(holder);
    imbue->Show();
    Step();
    imbue->ClickDown();
    EXPECT_FALSE(imbue->isClickDown);
    Step(30);
    EXPECT_EQ(imbue->imbueCount, 0);
    imbue->ClickUp();
    EXPECT_FALSE(imbue->currentDiamond);
}

TEST_F(ImbueDiamondTest, MissingTemplateIsLoggedAndNothingBreaks) {
    StartStep();
    ScopedLogCapture log;
    imbue->SelectDiamond(9);
    EXPECT_TRUE(log.Contains("Items/Diamond9"));
    EXPECT_FALSE(imbue->currentDiamond);
    imbue->ClickDown();
    ASSERT_TRUE(StepUntil([&] { return imbue->imbueCount == 1; }, 60));
    EXPECT_EQ(SetIn(0), "");  // the hole is taken, without a stone to show
}

}  // namespace
