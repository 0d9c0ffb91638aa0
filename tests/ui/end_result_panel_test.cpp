/*
 * Checks the result panel from the labels it fills, through its timed reveal, to the coins that
 * carry the reward into the stored money. The tests load the scene, start the show with
 * Gm()->ShowResult() or fill the panel directly, then step a measured time and look at the nodes.
 * The payout tests first wait 1.7 s, past the moment the button appears, and then press it. Most
 * reward tests overwrite rewardCount or read it before the press, because the panel draws it at
 * random.
 */
#include "ui/end_result_panel.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/haptics/haptics.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screens_fixture.h"

namespace screens_test {
namespace {

using platform::Node;

class EndResultPanelTest : public ScreensTest {
protected:
    game::EndResultPanel* Panel() { return Hud()->endResultUI.Get(); }
    // Searches under the canvas on each call, so the result shows the coins in flight now; without
    // a canvas the list is empty.
    static std::vector<game::FlyCoin*> Coins() {
        std::vector<game::FlyCoin*> coins;
        if (Node* canvas = platform::FindNode("Canvas")) canvas->GetComponentsInChildren(coins);
        return coins;
    }
};

TEST_F(EndResultPanelTest, SetResultMassageFillsTheLabels) {
    Load();
    // The two ends of the range of likes that the show itself may draw.
    for (int likes : {80, 199}) {
        Panel()->SetResultMassage("ANNA", "Lovely", likes);
        EXPECT_EQ(Panel()->likeText->text, std::to_string(likes) + "likes");
        EXPECT_EQ(Panel()->nameText->text, "ANNA");
        EXPECT_EQ(Panel()->evaluationText->text, "Lovely");
        EXPECT_GE(Panel()->rewardCount, 50);
        EXPECT_LE(Panel()->rewardCount, 99);
        EXPECT_EQ(Panel()->reward->text, std::to_string(Panel()->rewardCount));
    }
}

TEST_F(EndResultPanelTest, RewardsAndLikesStayInTheirRanges) {
    Load();
    int minReward = 1000, maxReward = 0;
    // The range 50 to 99 has 50 values. If they are equally likely, 400 draws miss a given end
    // with a chance of 0.98^400, about 3 in 10,000, so both ends can be demanded exactly.
    for (int i = 0; i < 400; ++i) {
        Panel()->SetResultMassage("A", "B", 80);
        minReward = std::min(minReward, Panel()->rewardCount);
        maxReward = std::max(maxReward, Panel()->rewardCount);
    }
    EXPECT_EQ(minReward, 50);
    EXPECT_EQ(maxReward, 99);
}

TEST_F(EndResultPanelTest, ShowRevealsEverythingAndTheButtonComesAfterAboutASecondAndAHalf) {
    Load();
    platform::ScopedLogCapture log;
    Gm()->ShowResult();
    EXPECT_TRUE(log.Contains("Show Result"));
    game::EndResultPanel* p = Panel();
    EXPECT_TRUE(p->GetNode()->ActiveSelf());
    EXPECT_FALSE(Hud()->money->ActiveSelf());
    EXPECT_FALSE(Hud()->setBtn->ActiveSelf());
    const std::string likes = p->likeText->text;
    // Two digits and the five letters of "likes" make 7 characters. The check must stop the test
    // here, because the substr calls below subtract 5 from the size.
    ASSERT_GE(likes.size(), 7u);
    // "80likes" has 7 characters, so the first 7 - 5 = 2 of them give 80.
    int count = std::stoi(likes.substr(0, likes.size() - 5));
    EXPECT_GE(count, 80);
    EXPECT_LE(count, 199);
    EXPECT_EQ(likes.substr(likes.size() - 5), "likes");

    Step(Frames(0.3f));
    EXPECT_FALSE(p->btn->ActiveSelf());  // the first frame put it in its initial state
    EXPECT_FALSE(p->nameText->GetNode()->ActiveSelf());
    EXPECT_LT(p->mask->alpha, 1.f);
    Step(Frames(0.8f));  // 1.1 s
    // The name is already shown and the money and settings button are back, but the button still
    // has to wait.
    EXPECT_FALSE(p->btn->ActiveSelf());
    EXPECT_TRUE(p->nameText->GetNode()->ActiveSelf());
    EXPECT_TRUE(Hud()->money->ActiveSelf());
    EXPECT_TRUE(Hud()->setBtn->ActiveSelf());
    Step(Frames(0.55f));  // 1.65 s
    EXPECT_TRUE(p->btn->ActiveSelf());
    EXPECT_NEAR(p->btn->LocalScale().x, 1.f, 0.03f);
    EXPECT_TRUE(p->uiFx->ActiveSelf());
    EXPECT_FALSE(p->pictureMask->ActiveSelf());
    EXPECT_FLOAT_EQ(p->canvasGroupBg->alpha, 1.f);
    // The 720-unit photo ends scaled by 512 / 720, about 0.711, which makes it 512 units wide on
    // screen.
    EXPECT_NEAR(p->picture->LocalScale().x, 512.f / 720.f, 1e-3f);
    EXPECT_EQ(p->pictureSize->SizeDelta(), platform::Vec2(720, 720));
    for (Node* n : {p->nameText->GetNode(), p->evaluationText->GetNode(), p->likeText->GetNode(),
                    p->reward->GetNode()})
        EXPECT_NEAR(n->LocalScale().x, 1.f, 1e-3f) << n->name;
}

TEST_F(EndResultPanelTest, TheConfettiBurstsPastThePhotoAndIsGoneWithinASecond) {
    Load();
    Gm()->ShowResult();
    game::EndResultPanel* p = Panel();
    std::vector<Node*> bits;
    for (size_t i = 0; i < p->uiFx->ChildCount(); ++i)
        if (p->uiFx->GetChild(i)->name == "Confetti") bits.push_back(p->uiFx->GetChild(i));
    ASSERT_GE(bits.size(), 8u);
    auto alpha = [](Node* bit) {
        return bit->FindChild("Spin")->GetComponent<platform::ui::Image>()->color.a;
    };
    // The effect comes on with the button, about 1.2 s into the show (the panel's first
    // frame hides both).
    Step();
    // StepUntil tests its condition before it steps, so without the single step above it could
    // return at once on an effect the panel has not hidden yet.
    ASSERT_TRUE(StepUntil([&] { return p->uiFx->ActiveInHierarchy(); }, Frames(2)));
    Step(Frames(0.3f));
    int flying = 0;
    // Adds 1 for each bit that is still nearly opaque and more than 150 units from the centre; the
    // total must equal the number of bits, so one laggard fails the test.
    for (Node* bit : bits) flying += alpha(bit) > 0.9f && glm::length(bit->LocalPosition()) > 150;
    EXPECT_EQ(flying, static_cast<int>(bits.size()));
    Step(Frames(0.8f));
    // The photo is a 512-unit square on the effect's centre: no bit may end over it.
    for (Node* bit : bits) {
        EXPECT_FLOAT_EQ(alpha(bit), 0.f);
        const platform::Vec3 at = bit->LocalPosition();
        // The larger of |x| and |y| decides whether a point is outside a centred square. With half
        // a side of 256 plus a margin of 16, (280, 10) passes and (200, 200) does not.
        EXPECT_GT(std::max(std::abs(at.x), std::abs(at.y)), 256.f + 16.f);
    }
}

TEST_F(EndResultPanelTest, TheButtonAppearsAtTheEndOfTheShow) {
    Load();
    Gm()->ShowResult();
    int shown = 0;
    // Stops at the first frame with the button active. If it never appears, shown stays 0 and the
    // lower bound below fails.
    for (int f = 1; f < 200 && !shown; ++f) {
        Step();
        if (Panel()->btn->ActiveSelf()) shown = f;
    }
    // 0.5 + 0.1 + 0.2 + 0.1 + 0.3 s of waits and fades, plus a frame step each.
    EXPECT_GE(shown, Frames(1.2f) - 3);
    // At 60 frames a second 1.2 s is 72 frames, so 69 to 78 are accepted.
    EXPECT_LE(shown, Frames(1.2f) + 6);
}

class RewardFlight : public EndResultPanelTest, public ::testing::WithParamInterface<int> {};

TEST_P(RewardFlight, FliesATenthOfTheRewardAndCreditsIt) {
    const int rewardValue = GetParam();
    // Stored before Load() so that the scene starts on level 4 and the later step to 5 can be told
    // from a default.
    platform::Prefs::SetInt("Level", 4);
    Load();
    Gm()->ShowResult();
    Step(Frames(1.7f));
    // Replaces the random reward, so the coin count and the credit can be worked out from the
    // parameter.
    Panel()->rewardCount = rewardValue;
    platform::Haptics::ClearPulses();
    Panel()->NextBtnClick();
    Step(2);
    // Whole division: 99 sends 9 coins and 50 sends 5. The credit below is still the full 99, not
    // 9 times 10.
    EXPECT_EQ(static_cast<int>(Coins().size()), rewardValue / 10);
    EXPECT_EQ(game::G::dc().GetMoney(), 0);
    Step(Frames(0.6f) + 2);
    EXPECT_EQ(game::G::dc().GetMoney(), rewardValue);
    EXPECT_TRUE(Coins().empty());
    // One pulse at the start, one per coin at the credit.
    EXPECT_EQ(platform::Haptics::PulseCount(), static_cast<size_t>(1 + rewardValue / 10));
    EXPECT_EQ(platform::Prefs::GetInt("Level", 1), 4);  // not yet
    Step(Frames(0.4f) + 2);
    // Next_ after 1 s: level + 1 stored, the scene reloaded with the credited money.
    EXPECT_EQ(platform::Prefs::GetInt("Level", 1), 5);
    // The level is already stored at this point; one more step lets the reloaded HUD be read.
    Step();
    EXPECT_EQ(Hud()->levelText->text, "DAY 5");
    EXPECT_EQ(Hud()->coinText->text, std::to_string(rewardValue));
}

// Both ends of the reward range; 99 also covers a reward that is no multiple of ten.
INSTANTIATE_TEST_SUITE_P(Rewards, RewardFlight, ::testing::Values(99, 50));

TEST_F(EndResultPanelTest, ASecondPressDoesNotPayTwice) {
    Load();
    Gm()->ShowResult();
    Step(Frames(1.7f));
    // A second payment would show as 140.
    Panel()->rewardCount = 70;
    Tap(Panel()->btn.Get());
    Tap(Panel()->btn.Get());
    Step(Frames(0.7f));
    EXPECT_EQ(game::G::dc().GetMoney(), 70);
    // The button still accepts presses after the payout, so the single payment does not come from
    // a disabled button.
    EXPECT_TRUE(Panel()->btn->GetComponent<platform::ui::Button>()->interactable);
}

TEST_F(EndResultPanelTest, TheButtonIsPressedThroughTheScreen) {
    Load();
    Gm()->ShowResult();
    Step(Frames(1.7f));
    // Read before the tap, since the credit is compared with the reward the show drew.
    int reward = Panel()->rewardCount;
    Tap(Panel()->btn.Get());
    Step(Frames(0.7f));
    EXPECT_EQ(game::G::dc().GetMoney(), reward);
}

}  // namespace
}  // namespace screens_test
