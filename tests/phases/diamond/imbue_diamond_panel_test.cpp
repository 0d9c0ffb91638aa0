// The diamond panel: its bar follows each share over 0.3 s, the tip pops only at exactly
// 1 and only once (the hint goes then), no tips is fine, and the mode button flips the
// step's mode each tap.
#include "phases/diamond/imbue_diamond_panel.h"

#include <gtest/gtest.h>

#include "diamond_step_fixture.h"

namespace {

using namespace diamondtest;

class ImbueDiamondPanelTest : public DiamondStepTest {};

TEST_F(ImbueDiamondPanelTest, BarFollowsTheShareAndTheTipPopsOnceAtExactlyOne) {
    Node* hint = Node::Create("Hint", panel->GetNode());
    panel->hint = hint;
    StartStep();
    EXPECT_FALSE(panel->nextStepBtn->ActiveSelf());
    EXPECT_EQ(Fill(), 0.f);
    panel->UpdateProgress(0.4f);
    Step(10);
    EXPECT_GT(Fill(), 0.1f);
    EXPECT_LT(Fill(), 0.4f);
    Step(10);
    EXPECT_FLOAT_EQ(Fill(), 0.4f);
    panel->UpdateProgress(0.9999f);
    EXPECT_FALSE(panel->isComplete);
    EXPECT_FALSE(panel->currentTip);
    EXPECT_TRUE(hint->ActiveSelf()) << "the hint stays while stones are left to set";
    panel->UpdateProgress(1);
    EXPECT_FALSE(hint->ActiveSelf()) << "every stone set: the hint goes";
    ASSERT_TRUE(panel->currentTip);
    Node* tip = panel->currentTip.Get();
    EXPECT_TRUE(tip->ActiveSelf());
    Step(30);
    EXPECT_NEAR(tip->LocalScale().x, 1.2f, 0.01f);
    Step(110);
    EXPECT_FALSE(tip->ActiveSelf());
    EXPECT_FALSE(panel->currentTip);
    panel->UpdateProgress(1);
    EXPECT_FALSE(panel->currentTip);  // once per order
    EXPECT_FALSE(panel->nextStepBtn->ActiveSelf());
    EXPECT_FLOAT_EQ(Fill(), 1);
}

TEST_F(ImbueDiamondPanelTest, WithoutTipsNothingPops) {
    panel->completeTips.clear();
    StartStep();
    panel->UpdateProgress(1);
    EXPECT_TRUE(panel->isComplete);
    EXPECT_FALSE(panel->currentTip);
}

TEST_F(ImbueDiamondPanelTest, ModeButtonFlipsEachTap) {
    StartStep();
    for (bool expect : {false, true, false}) {
        panel->GMBtnOnClick();
        EXPECT_EQ(imbue->isAutoImbue, expect);
    }
}

}  // namespace
