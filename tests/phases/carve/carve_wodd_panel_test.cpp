/*
 * Drives the carving HUD panel directly and checks what the player would see: which chisel button
 * looks chosen, how the progress bar eases, when Next appears and how the completion tips take
 * turns. The fixture wires a panel to three buttons, two hidden tips and an empty bar, then runs
 * one frame before any test body starts. Tests call a panel or button method, advance simulated
 * frames, and read the nodes back. Easing takes time, so a check made straight after a call sees
 * the immediate state, and one made after a run sees the settled state.
 */
#include "phases/carve/carve_wodd_panel.h"

#include <gtest/gtest.h>

#include "phases/carve/chisel_btn.h"
#include "platform/core/node.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "support/engine_fixture.h"

namespace {

using game::CarveWoddPanel;
using game::ChiselBtn;
using platform::Node;

class CarveWoddPanelTest : public testsupport::EngineTest {
protected:
    CarveWoddPanel* panel = nullptr;
    // Four separate sprites, so comparing pointers tells both which part of a button was repainted
    // and with which look.
    platform::ui::SpritePtr on = std::make_shared<platform::ui::Sprite>();
    platform::ui::SpritePtr off = std::make_shared<platform::ui::Sprite>();
    platform::ui::SpritePtr iconOn = std::make_shared<platform::ui::Sprite>();
    platform::ui::SpritePtr iconOff = std::make_shared<platform::ui::Sprite>();

    void SetUp() override {
        EngineTest::SetUp();
        {
            platform::BuildScope scope;
            Node* root = Node::Create("CarvePanel");
            panel = root->AddComponent<CarveWoddPanel>();
            panel->progess = Node::Create("Bar", root)->AddComponent<platform::ui::Image>();
            panel->progess->fillAmount = 0;
            for (int i = 0; i < 3; ++i) {
                Node* b = Node::Create("Chisel", root);
                b->AddComponent<platform::ui::Image>()->sprite = off;
                auto* btn = b->AddComponent<ChiselBtn>();
                btn->chooseBg = on;
                btn->noChooseBg = off;
                btn->chooseIcon = iconOn;
                btn->noChooseIcon = iconOff;
                btn->icon = Node::Create("Icon", b)->AddComponent<platform::ui::Image>();
                btn->icon->sprite = iconOff;
                panel->selectBtns.emplace_back(btn);
            }
            panel->nextBtn = Node::Create("Next", root);
            for (int i = 0; i < 2; ++i) {
                Node* tip = Node::Create("Tip", root);
                tip->SetActive(false);
                panel->completeTips.emplace_back(tip);
            }
        }
        Step();
    }
    ChiselBtn* Btn(int i) const { return panel->selectBtns[static_cast<size_t>(i)].Get(); }
    // Turns seconds into whole frames at 60 per second; the added half rounds to the nearest
    // frame, so 0.35 s gives 21 frames and float error cannot drop one.
    static void Run(float seconds) { Step(static_cast<int>(seconds * 60 + 0.5f)); }
};

TEST_F(CarveWoddPanelTest, ExactlyOneChiselButtonIsChosenAfterEachChoice) {
    EXPECT_FALSE(panel->nextBtn->ActiveSelf());
    for (int chosen : {3, 1, 2, 2}) {
        panel->NoSelectOther(chosen);
        Run(0.35f);
        for (int i = 0; i < 3; ++i) {
            // Button ids start at 1 while the list starts at 0: choosing 3 marks index 2.
            const bool mine = i == chosen - 1;
            EXPECT_EQ(Btn(i)->isChoosed, mine) << chosen << " " << i;
            EXPECT_EQ(Btn(i)->bg->sprite, mine ? on : off) << chosen << " " << i;
            EXPECT_EQ(Btn(i)->icon->sprite, mine ? iconOn : iconOff) << chosen << " " << i;
            EXPECT_NEAR(Btn(i)->GetNode()->LocalScale().x, mine ? 1.15f : 1.f, 1e-4f) << chosen;
        }
    }
    panel->NoSelectOther(7);  // no such button: the others are let go, nothing chosen
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Btn(i)->isChoosed);
}

TEST_F(CarveWoddPanelTest, PressingTheChosenButtonAgainDoesNothing) {
    Btn(1)->BtnOnClick(2);
    // A single frame, far too short for the growth to finish, so the tween is still running when
    // the second press arrives.
    Step();
    EXPECT_EQ(platform::tween::TweenCount(Btn(1)->GetNode()), 1);
    Btn(1)->BtnOnClick(2);
    EXPECT_EQ(platform::tween::TweenCount(Btn(1)->GetNode()), 1);  // the running one only
    Btn(1)->NoChoose();
    // No frame runs after the release, so a scale of 1.15 can only come from finishing the
    // interrupted growth on the spot.
    EXPECT_EQ(Btn(1)->GetNode()->LocalScale().x, 1.15f);  // completed first, then eased back
    Run(0.35f);
    EXPECT_NEAR(Btn(1)->GetNode()->LocalScale().x, 1, 1e-4f);
}

TEST_F(CarveWoddPanelTest, NextShowsOnlyAtFullProgressAndTheBarEasesThere) {
    panel->UpdateProgress(0.99f);
    EXPECT_FALSE(panel->nextBtn->ActiveSelf());
    Run(0.35f);
    EXPECT_FLOAT_EQ(panel->progess->fillAmount, 0.99f);
    panel->UpdateProgress(1);
    EXPECT_TRUE(panel->nextBtn->ActiveSelf());
    Run(0.35f);
    EXPECT_FLOAT_EQ(panel->progess->fillAmount, 1);
}

TEST_F(CarveWoddPanelTest, HidingWhileTheBarEasesSetsItAtOnce) {
    panel->UpdateProgress(0.6f);
    // Three frames are 0.05 s, which leaves the bar short of 0.6 when the panel is hidden.
    Step(3);
    EXPECT_LT(panel->progess->fillAmount, 0.6f);
    panel->Hide();
    Step();
    EXPECT_FLOAT_EQ(panel->progess->fillAmount, 0.6f);
}

TEST_F(CarveWoddPanelTest, OneTipAtATime) {
    panel->ShowCompleteTip();
    ASSERT_TRUE(panel->currentTip);
    Node* first = panel->currentTip.Get();
    panel->ShowCompleteTip();
    EXPECT_EQ(panel->currentTip.Get(), first);
    int shown = 0;
    // Each active tip adds 1, so the sum is the number of tips on screen.
    for (auto& t : panel->completeTips) shown += t->ActiveSelf();
    EXPECT_EQ(shown, 1);
    Run(1.85f);
    EXPECT_FALSE(panel->currentTip);
    EXPECT_FALSE(first->ActiveSelf());
    panel->ShowCompleteTip();
    EXPECT_TRUE(panel->currentTip);
}

}  // namespace
