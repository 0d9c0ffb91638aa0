/*
 * Feeds GaugeFootPanel lengths, progress and cursor values by hand and checks what the label, bar,
 * tips and guide show. Each test first shows the panel and steps one frame, because that frame
 * resets the widgets and would undo earlier calls. UpdateLength judges a length against a target
 * and a tolerance, while UpdateProgress moves the bar over several frames. isFull needs both an
 * accepted length and a filled bar, so many checks depend on how many frames have passed.
 */
#include "phases/gauge/gauge_foot_panel.h"

#include <gtest/gtest.h>

#include "platform/core/node.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

namespace {

using game::GaugeFootPanel;
using platform::Color;
using platform::Node;

// The panel with its label, bar, cursor, guide and two tips; shown at once.
class GaugeFootPanelTest : public testsupport::EngineTest {
protected:
    GaugeFootPanel* panel = nullptr;
    platform::ui::Text* label = nullptr;
    platform::ui::Image* bar = nullptr;
    // The label's own colour, which the panel reads into startColor and goes back to while a
    // length is still short of the target.
    const Color plum = Color::Hex(0x5B3A55);

    void SetUp() override {
        EngineTest::SetUp();
        platform::BuildScope scope;
        Node* root = Node::Create("GaugePanel");
        panel = root->AddComponent<GaugeFootPanel>();
        label = Node::Create("Length", root)->AddComponent<platform::ui::Text>();
        label->color = plum;
        panel->lengthText = label;
        bar = Node::Create("Bar", root)->AddComponent<platform::ui::Image>();
        // Starts away from zero so that the reset to 0 in the panel's first frame can be seen.
        bar->fillAmount = 0.6f;
        panel->progress = bar;
        panel->cursor = Node::Create("Cursor", root);
        panel->stepBtn = Node::Create("Next", root);
        panel->guide = Node::Create("Guide", root);
        panel->finger = Node::Create("Finger", panel->guide.Get());
        panel->clickFx = Node::Create("ClickFx", panel->guide.Get());
        panel->clickGuide = Node::Create("Hint", root);
        for (int i = 0; i < 2; ++i) {
            Node* tip = Node::Create("Tip", root);
            tip->SetActive(false);
            panel->completeTips.emplace_back(tip);
        }
        root->SetActive(false);
    }
    void ShowAndStart() {
        panel->Show();
        Step();
    }
    // The cast cuts off the fraction, so half a frame is added to round to the nearest: 0.15 s
    // gives 9 + 0.5, hence 9 frames, even if the float product lands just under 9.
    static void Run(float seconds) { Step(static_cast<int>(seconds * 60 + 0.5f)); }
};

TEST_F(GaugeFootPanelTest, FirstFrameResetsTheLabelBarAndButton) {
    ShowAndStart();
    EXPECT_EQ(label->text, "0");
    EXPECT_EQ(label->color, plum);
    EXPECT_EQ(panel->startColor, plum);
    EXPECT_EQ(bar->fillAmount, 0.f);
    EXPECT_FALSE(panel->stepBtn->ActiveSelf());
    EXPECT_FALSE(panel->clickFx->ActiveSelf());
    EXPECT_TRUE(panel->isTure);
}

TEST_F(GaugeFootPanelTest, LengthVerdictColourAndRounding) {
    ShowAndStart();
    struct Case {
        float length;
        bool inArea;
        const char* text;
        Color colour;
        bool acceptable;
    } cases[] = {
        {85, true, "85", GaugeFootPanel::kRejected, false},  // a full screen height
        {42.5f, true, "42", GaugeFootPanel::kGood, true},    // half: halves go to even
        {43.5f, true, "44", GaugeFootPanel::kRejected, false},
        {43, true, "43", GaugeFootPanel::kGood, true},  // 5 past the target still counts
        {38, true, "38", GaugeFootPanel::kGood, true},
        {37.9f, true, "38", Color::Hex(0x5B3A55), true},      // reads 38, not there yet
        {40, false, "40", GaugeFootPanel::kRejected, false},  // on the floor
        {2.5f, true, "2", Color::Hex(0x5B3A55), true},
    };
    // With target 38 and tolerance 5 the good span is 38 to 43, both ends included. The verdict
    // uses the raw length and not the rounded text, so 37.9 reads 38 yet takes the colour back
    // from good to the start colour. Too short still counts as acceptable; too long or outside the
    // area does not.
    for (const Case& c : cases) {
        panel->UpdateLength(c.length, 38, 5, c.inArea);
        EXPECT_EQ(label->text, c.text) << c.length;
        EXPECT_EQ(label->color, c.colour) << c.length;
        EXPECT_EQ(panel->isTure, c.acceptable) << c.length;
    }
    // The oscillating gauge's path without a target only writes the number.
    panel->UpdateLength(46.5f, 0, 0, true);
    EXPECT_EQ(label->text, "46");
    // The last row left the label in its start colour, so this shows that a target of 0 gives no
    // verdict, neither good nor rejected.
    EXPECT_EQ(label->color, Color::Hex(0x5B3A55));
}

TEST_F(GaugeFootPanelTest, VerdictFollowsTheLaggingBar) {
    ShowAndStart();
    panel->UpdateLength(40, 38, 5, true);
    panel->UpdateProgress(40.f / 38);
    EXPECT_FALSE(panel->isFull);
    Run(0.15f);
    EXPECT_FALSE(panel->isFull);
    EXPECT_GT(bar->fillAmount, 0.4f);
    Run(0.2f);
    EXPECT_FLOAT_EQ(bar->fillAmount, 40.f / 38);  // the fill ends on its target
    EXPECT_TRUE(panel->isFull);
    // Dropping below the target clears the verdict at once; overshooting too.
    panel->UpdateLength(37, 38, 5, true);
    EXPECT_FALSE(panel->isFull);
    panel->UpdateLength(40, 38, 5, true);
    panel->UpdateProgress(40.f / 38);
    EXPECT_TRUE(panel->isFull);  // the bar is already full
    // 44 is 1 over the end of the span, so the bar may run on to 44/38, about 1.16, while the
    // verdict stays off.
    panel->UpdateLength(44, 38, 5, true);
    panel->UpdateProgress(44.f / 38);
    Run(0.4f);
    EXPECT_FALSE(panel->isFull);
}

TEST_F(GaugeFootPanelTest, OnTheFloorTheBarFillsButNeverCounts) {
    ShowAndStart();
    panel->UpdateLength(40, 38, 5, false);
    panel->UpdateProgress(40.f / 38);
    Run(0.5f);
    EXPECT_GE(bar->fillAmount, 1.f);
    EXPECT_FALSE(panel->isFull);
}

TEST_F(GaugeFootPanelTest, HiddenPanelSetsTheBarAtOnceAndIgnoresProgress) {
    ShowAndStart();
    panel->UpdateLength(20, 38, 5, true);
    panel->UpdateProgress(0.5f);
    Step(3);
    panel->Hide();
    Step();
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.5f);
    panel->UpdateProgress(0.9f);  // a hidden panel takes none
    Step(30);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.5f);
}

TEST_F(GaugeFootPanelTest, OneTipPerPassOverTheTargetPopsAndClears) {
    ShowAndStart();
    panel->UpdateLength(37, 38, 5, true);
    EXPECT_FALSE(panel->currentTip);
    // Crossing from 37 to 39 picks a tip and sets isShow. Falling back clears isShow but keeps
    // currentTip, so a length wavering around the target does not swap the tip.
    panel->UpdateLength(39, 38, 5, true);
    ASSERT_TRUE(panel->currentTip);
    EXPECT_TRUE(panel->isShow);
    Node* chosen = panel->currentTip.Get();
    panel->UpdateLength(37, 38, 5, true);
    EXPECT_FALSE(panel->isShow);
    panel->UpdateLength(39, 38, 5, true);
    EXPECT_EQ(panel->currentTip.Get(), chosen);  // still held: no new draw
    panel->ShowTip();
    EXPECT_TRUE(chosen->ActiveSelf());
    EXPECT_EQ(chosen->LocalScale().x, 0.f);
    // Counted from ShowTip, the tip is at scale 1.2 after 30 frames, still on after 90 and gone
    // after 111. currentTip is cleared with it, which is why the second ShowTip has nothing to
    // show.
    Run(0.5f);
    EXPECT_NEAR(chosen->LocalScale().x, 1.2f, 1e-3f);
    Run(1.0f);
    EXPECT_TRUE(chosen->ActiveSelf());
    Run(0.35f);
    EXPECT_FALSE(chosen->ActiveSelf());
    EXPECT_FALSE(panel->currentTip);
    panel->ShowTip();  // none chosen: nothing shows
    for (auto& t : panel->completeTips) EXPECT_FALSE(t->ActiveSelf());
}

TEST_F(GaugeFootPanelTest, CursorPlacesOnlyValuesInRange) {
    ShowAndStart();
    panel->UpdateCursorPosition(1);
    // The height is -200 + value x 392, so 1 gives 192 and 0 gives -200. Values outside 0 to 1 are
    // dropped and not clamped: -0.1 leaves the cursor at 192, where clamping would send it to
    // -200.
    EXPECT_FLOAT_EQ(panel->cursor->LocalPosition().y, 192);
    panel->UpdateCursorPosition(1.02f);
    EXPECT_FLOAT_EQ(panel->cursor->LocalPosition().y, 192);
    panel->UpdateCursorPosition(-0.1f);
    EXPECT_FLOAT_EQ(panel->cursor->LocalPosition().y, 192);
    panel->UpdateCursorPosition(0);
    EXPECT_FLOAT_EQ(panel->cursor->LocalPosition().y, -200);
}

TEST_F(GaugeFootPanelTest, GuideCyclesUntilTheFirstDragThenStaysHidden) {
    ShowAndStart();
    Node* finger = panel->finger.Get();
    Run(0.45f);  // 28 of the press's 30 frames, eased out
    // ShowAndStart used one frame and Run 27, so 2 of 30 are left and the quadratic ease-out is
    // (2/30)^2 = 4/900 short of its end.
    EXPECT_NEAR(finger->LocalPosition().y, -20 * (1 - 4.f / 900), 0.01f);
    EXPECT_NEAR(finger->LocalScale().x, 1 + 0.1f * (1 - 4.f / 900), 0.001f);
    Run(0.55f);
    EXPECT_TRUE(panel->clickFx->ActiveSelf());  // the flash at the end of a cycle
    Run(0.85f);
    EXPECT_FALSE(panel->clickFx->ActiveSelf());
    panel->UpdateProgress(0.1f);  // the first drag
    EXPECT_TRUE(panel->isHideGuide);
    EXPECT_FALSE(panel->guide->ActiveSelf());
    EXPECT_FALSE(panel->clickGuide->ActiveSelf());
    Run(1.2f);  // the cycle under way ends; no new one starts
    EXPECT_EQ(platform::tween::TweenCount(finger), 0);
    // isHideGuide outlives Hide() and Show(), so reopening the panel does not bring the finger
    // back after a drag.
    panel->Hide();
    panel->Show();
    Step();
    EXPECT_EQ(platform::tween::TweenCount(finger), 0);
    EXPECT_FALSE(panel->guide->ActiveSelf());
}

}  // namespace
