// The paint panel's coverage measure and completion on a real counted surface: the share
// needed per model, the fill over 0.3 s and the completable frame after it, the bar that
// never moves down, any colour filling the bar but only the target one drawing the
// customer's reaction, the percentage rounding, and a surface with nothing counted.
#include "phases/paint/paint_shoe_panel.h"

#include <gtest/gtest.h>

#include "paint_step_fixture.h"
#include "platform/core/log.h"

namespace {

using namespace painttest;

class PaintShoePanelTest : public PaintStepTest {
protected:
    // The step opened on a model, its panel measuring.
    void Open(int model) {
        StartStep(model);
        OpenToTools();
    }
};

TEST_F(PaintShoePanelTest, PercentageRoundsHalvesToEven) {
    struct Case {
        int count, total, places;
        float percent;
    } cases[] = {{1, 8, 0, 12},  {3, 8, 0, 38},     {1, 16, 1, 6.2f}, {3, 16, 1, 18.8f},
                 {5, 0, 1, 0},   {9, 4, 2, 100},    {-1, 4, 0, 0},    {1, 3, 2, 33.33f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(game::PaintShoePanel::Percentage(c.count, c.total, c.places), c.percent)
            << c.count << "/" << c.total << " at " << c.places;
}

TEST_F(PaintShoePanelTest, RequiredShareFillsTheBarAndTheNextFrameMakesItCompletable) {
    Node* hint = Node::Create("Hint", panel->GetNode());
    panel->hint = hint;
    Open(1);
    ASSERT_FLOAT_EQ(panel->fullMaxValue, 25);
    EXPECT_FALSE(panel->nextStepBtn->ActiveSelf());
    // Base colour on 80 % of the surface: the bar goes to 0.8 and stays there.
    PaintColumns(1, 0, 4, Palette()[0]);
    Step(20);
    EXPECT_FLOAT_EQ(Fill(*panel), 0.8f);
    EXPECT_FALSE(panel->isFull);
    EXPECT_TRUE(hint->ActiveSelf());  // still painting: the hint stays
    // 75 %: full within 0.3 s, completable the frame after.
    PaintColumns(1, 4, 5, Palette()[0]);
    int frames = 0;
    while (Fill(*panel) < 1 && frames < 60) {
        Step();
        ++frames;
    }
    EXPECT_LE(frames, 20);  // 0.3 s of frames, plus the frame that starts the fill
    EXPECT_FLOAT_EQ(Fill(*panel), 1);
    EXPECT_FALSE(panel->isFull);
    Step();
    EXPECT_TRUE(panel->isFull);
    EXPECT_TRUE(panel->nextStepBtn->ActiveSelf());
    EXPECT_FALSE(hint->ActiveSelf());  // painted: the hint gives way to the tip and NEXT
    ASSERT_TRUE(panel->currentTip);
    EXPECT_TRUE(panel->currentTip->ActiveSelf());
    // The tip pops and goes: 0.5 s up, 0.5 s settle, 0.3 s, 0.5 s down.
    Step(110);
    EXPECT_FALSE(panel->completeTips[0]->ActiveSelf() || panel->completeTips[1]->ActiveSelf());
    EXPECT_FALSE(panel->currentTip);
}

TEST_F(PaintShoePanelTest, RequiredSharePerModel) {
    struct Case {
        int model;
        float full;
        int targetIndex;
    } cases[] = {{1, 25, 1}, {2, 40, 3}, {3, 30, 2}};
    for (const Case& c : cases) {
        Restart();
        StartStep(c.model);
        EXPECT_FLOAT_EQ(panel->fullMaxValue, c.full) << c.model;
        EXPECT_EQ(target->color, Palette()[c.targetIndex]) << c.model;
        EXPECT_EQ(panel->currentColor.Get(), target) << c.model;
    }
}

TEST_F(PaintShoePanelTest, TheBarNeverMovesDown) {
    Open(1);
    PaintColumns(1, 0, 4, Palette()[2]);
    Step(25);
    ASSERT_FLOAT_EQ(Fill(*panel), 0.8f);
    // Painted texels counted as the base colour again: the measure drops, the bar stays.
    PaintColumns(1, 0, 3, Color::White());
    Step(25);
    EXPECT_FLOAT_EQ(Fill(*panel), 0.8f);
    PaintColumns(1, 0, 5, Palette()[2]);
    Step(25);
    EXPECT_FLOAT_EQ(Fill(*panel), 1);
}

TEST_F(PaintShoePanelTest, AnyColourFillsTheBarOnlyTheTargetDrawsTheReaction) {
    Open(1);  // target: palette index 1
    PaintColumns(1, 0, 6, Palette()[2]);
    Step(25);
    EXPECT_TRUE(panel->isFull);
    EXPECT_FALSE(paint->isShowEmojiFx);
    EXPECT_EQ(customer->emojiShown, 0);
    // 7.5 % of the surface in the target colour is not yet more than 0.3 x 25 %.
    PaintColumns(1, 10, 11, Palette()[1]);
    Step();
    EXPECT_FLOAT_EQ(panel->targetpercent, 5);
    EXPECT_EQ(customer->emojiShown, 0);
    PaintColumns(1, 11, 12, Palette()[1]);
    Step();
    EXPECT_FLOAT_EQ(panel->targetpercent, 10);
    EXPECT_TRUE(paint->isShowEmojiFx);
    EXPECT_EQ(customer->emojiShown, 1);
    PaintColumns(1, 12, 20, Palette()[1]);
    Step(5);
    EXPECT_EQ(customer->emojiShown, 1);  // once
}

TEST_F(PaintShoePanelTest, NothingCountedLeavesTheBarEmptyAndSaysSo) {
    ScopedLogCapture log;
    Open(1);
    Surface(1)->GetNode()->GetComponent<paint::ColorCounter>()->SetEnabled(false);
    Step(30);
    EXPECT_FLOAT_EQ(Fill(*panel), 0);
    EXPECT_FALSE(panel->isFull);
    EXPECT_TRUE(log.Contains("no texels counted"));
}

TEST_F(PaintShoePanelTest, WithoutTipsCompletionStillShowsNext) {
    panel->completeTips.clear();
    Open(1);
    PaintColumns(1, 0, 6, Palette()[1]);
    Step(25);
    EXPECT_TRUE(panel->isFull);
    EXPECT_TRUE(panel->nextStepBtn->ActiveSelf());
    EXPECT_FALSE(panel->currentTip);
}

}  // namespace
