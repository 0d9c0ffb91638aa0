// Colour buttons through the whole chain (button, order flow, painting step, panel): the
// looks of the chosen and unchosen button, a tap while the last choice is still growing,
// and a tap on the chosen button.
#include "phases/paint/panit_color_btn.h"

#include <gtest/gtest.h>

#include "paint_step_fixture.h"

namespace {

using namespace painttest;

class PanitColorBtnTest : public PaintStepTest {
protected:
    void SetUp() override {
        PaintStepTest::SetUp();
        StartStep(1);
        OpenToTools();  // colour 2 chosen through its button
    }
    static float Scale(const game::PanitColorBtn* b) { return b->GetNode()->LocalScale().x; }
    static ui::SpritePtr Look(const game::PanitColorBtn* b) {
        return b->GetNode()->GetComponent<ui::Image>()->sprite;
    }
};

TEST_F(PanitColorBtnTest, TappingThreeWhileTwoIsChosen) {
    Step(20);  // button 2 has grown
    ASSERT_FLOAT_EQ(Scale(buttons[1]), 1.15f);
    ASSERT_EQ(Look(buttons[1]), buttons[1]->choose);
    buttons[2]->BtnOnClick(3);
    // Button 2: unchosen look at once, back to 1 over 0.3 s.
    EXPECT_FALSE(buttons[1]->isChoosed);
    EXPECT_EQ(Look(buttons[1]), buttons[1]->noChoose);
    // Button 3: chosen at once, its look when the growth ends.
    EXPECT_TRUE(buttons[2]->isChoosed);
    EXPECT_NE(Look(buttons[2]), buttons[2]->choose);
    Step(10);
    EXPECT_NE(Look(buttons[2]), buttons[2]->choose);
    Step(12);
    EXPECT_FLOAT_EQ(Scale(buttons[1]), 1);
    EXPECT_FLOAT_EQ(Scale(buttons[2]), 1.15f);
    EXPECT_EQ(Look(buttons[2]), buttons[2]->choose);
    EXPECT_EQ(paint->brushPaint->color, Palette()[2]);
    EXPECT_EQ(paint->paintBrush->SharedMaterials()[2], paint->brushHeads[2]);
    int chosen = 0;
    for (auto* b : buttons) chosen += b->isChoosed;
    EXPECT_EQ(chosen, 1);
}

TEST_F(PanitColorBtnTest, TapWhileTheLastChoiceIsStillGrowing) {
    Step(20);
    buttons[2]->BtnOnClick(3);
    Step(5);  // button 3 is still growing
    ASSERT_GT(Scale(buttons[2]), 1);
    ASSERT_LT(Scale(buttons[2]), 1.15f);
    buttons[3]->BtnOnClick(4);
    // Its growth completed at once (setting the chosen look), then the unchosen look.
    EXPECT_EQ(Look(buttons[2]), buttons[2]->noChoose);
    Step(2);
    EXPECT_LT(Scale(buttons[2]), 1.15f);  // shrinking from the full growth
    EXPECT_GT(Scale(buttons[2]), 1.1f);
    Step(20);
    EXPECT_FLOAT_EQ(Scale(buttons[2]), 1);
    EXPECT_EQ(Look(buttons[2]), buttons[2]->noChoose);
    EXPECT_EQ(paint->brushPaint->color, Palette()[3]);
}

TEST_F(PanitColorBtnTest, TapOnTheChosenButtonDoesNothing) {
    Step(20);
    paint->brushPaint->color = Color(0.5f, 0.5f, 0.5f, 1);  // anything a new choice would change
    buttons[1]->BtnOnClick(2);
    Step(2);
    EXPECT_EQ(paint->brushPaint->color, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_FLOAT_EQ(Scale(buttons[1]), 1.15f);
}

}  // namespace
