// The customer panel's creation state, its grow and shrink timings and its emoji rule.
#include <gtest/gtest.h>

#include "customer/customer_panel.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "support/engine_fixture.h"

namespace {

using platform::Node;
using platform::Vec3;

class CustomerPanelTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform::SetLogQuiet(true);
        Node* n = Node::Create("CustomerPanel");
        n->SetActive(false);
        panel = n->AddComponent<game::CustomerPanel>();
        head = Node::Create("Head", n);
        head->SetLocalScale(Vec3(1.5f, 1.5f, 1));
        bubble = Node::Create("Requirement", n);
        panel->customerHead = head;
        panel->requirement = bubble;
        for (int i = 0; i < 4; ++i) {
            panel->stepsList.emplace_back(Node::Create("Step", n));
            panel->stepsList.back()->SetActive(false);
        }
        for (int i = 0; i < 2; ++i) {
            panel->emojiPrefabs.emplace_back(Node::Create("Emoji", n));
            panel->emojiPrefabs.back()->SetActive(false);
        }
    }
    void TearDown() override {
        platform::SetLogQuiet(false);
        EngineTest::TearDown();
    }
    // Steps to `seconds` after the moment Mark() was called.
    void RunTo(float seconds) {
        while (static_cast<float>(frames) / 60.f < seconds - 1e-4f) {
            Step();
            ++frames;
        }
    }
    void Mark() { frames = 0; }
    bool Emoji(int i) const { return panel->emojiPrefabs[static_cast<size_t>(i)]->ActiveSelf(); }

    game::CustomerPanel* panel = nullptr;
    Node* head = nullptr;
    Node* bubble = nullptr;
    int frames = 0;
};

TEST_F(CustomerPanelTest, CreatedHiddenThenPortraitAndBubbleGrowOnTime) {
    panel->Show();
    EXPECT_TRUE(panel->GetNode()->ActiveSelf());
    // Created on first activation: the authored scale kept, both shrunk, portrait off.
    EXPECT_EQ(panel->startScale, Vec3(1.5f, 1.5f, 1));
    EXPECT_EQ(head->LocalScale(), Vec3(0));
    EXPECT_EQ(bubble->LocalScale(), Vec3(0));
    EXPECT_FALSE(head->ActiveSelf());

    panel->ShowCustomerHead();
    Mark();
    RunTo(0.15f);
    EXPECT_FALSE(head->ActiveSelf());  // the delayed call is 0.2 s away
    RunTo(0.38f);
    EXPECT_TRUE(head->ActiveSelf());
    EXPECT_EQ(head->LocalScale(), Vec3(0));  // grows from 0.4 s
    RunTo(0.65f);
    EXPECT_GT(head->LocalScale().x, 0.2f);
    EXPECT_LT(head->LocalScale().x, 1.5f);
    RunTo(0.92f);
    EXPECT_EQ(head->LocalScale(), Vec3(1.5f, 1.5f, 1));  // full at 0.9 s
    RunTo(1.08f);
    EXPECT_EQ(bubble->LocalScale(), Vec3(0));  // the bubble waits until 1.1 s
    RunTo(1.35f);
    EXPECT_GT(bubble->LocalScale().x, 0.2f);
    EXPECT_LT(bubble->LocalScale().x, 1.f);
    RunTo(1.62f);
    EXPECT_EQ(bubble->LocalScale(), Vec3(1));

    // The hide: bubble from 0.1 s to 0.4 s, portrait to 0.7 s, then the panel is off.
    panel->Hide();
    Mark();
    RunTo(0.08f);
    EXPECT_EQ(bubble->LocalScale(), Vec3(1));
    RunTo(0.42f);
    EXPECT_EQ(bubble->LocalScale(), Vec3(0));
    EXPECT_GT(head->LocalScale().x, 1.f);
    RunTo(0.65f);
    EXPECT_TRUE(panel->GetNode()->ActiveSelf());
    RunTo(0.75f);
    EXPECT_EQ(head->LocalScale(), Vec3(0));
    EXPECT_FALSE(panel->GetNode()->ActiveSelf());
}

TEST_F(CustomerPanelTest, HideWhilePortraitGrowsStillEndsInactive) {
    panel->Show();
    panel->ShowCustomerHead();
    Mark();
    RunTo(0.5f);  // the portrait is growing
    panel->Hide();
    Mark();
    RunTo(2.f);
    EXPECT_FALSE(panel->GetNode()->ActiveSelf());
}

TEST_F(CustomerPanelTest, EmojiEntryFollowsThePortraitAndHidesAfterTheFirstCall) {
    panel->Show();
    panel->ShowEmoji();  // gauge step: no portrait yet, entry 1
    Mark();
    EXPECT_TRUE(Emoji(1));
    EXPECT_FALSE(Emoji(0));
    RunTo(1.f);
    panel->ShowEmoji();  // a second reaction 1 s later, on the same node
    EXPECT_TRUE(Emoji(1));
    RunTo(1.75f);
    EXPECT_TRUE(Emoji(1));
    RunTo(1.85f);
    EXPECT_FALSE(Emoji(1));  // off 1.8 s after the first call, not the second
    RunTo(2.9f);
    EXPECT_FALSE(Emoji(1));

    panel->ShowCustomerHead();
    Mark();
    RunTo(0.3f);
    panel->ShowEmoji();  // the portrait's own flag is set: entry 0
    EXPECT_TRUE(Emoji(0));
    EXPECT_FALSE(Emoji(1));
    EXPECT_EQ(panel->emojiShown, 3);
}

TEST_F(CustomerPanelTest, StepMarksOnlySwitchOn) {
    panel->Show();
    for (int step = 1; step <= 4; ++step) panel->CompleteStep(step);
    panel->CompleteStep(2);  // again: stays on
    panel->CompleteStep(0);  // no such marks: ignored
    panel->CompleteStep(5);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(panel->stepsList[static_cast<size_t>(i)]->ActiveSelf());
}

}  // namespace
