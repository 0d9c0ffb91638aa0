/*
 * Checks the HUD of the play scene: its references, labels, tip, screen mask, wished shoe, flying
 * coins, money count and haptics. The tests call the HUD's methods, or the game manager's where a
 * credit is involved, and step frames to compare scale, alpha and activity with the expected
 * timing. Money lives in game::G::dc() and the label only follows it, so the two are checked
 * separately. Sound and haptic checks compare a count taken before the action or clear the record
 * first, because earlier activity may have added to it.
 */
#include "ui/play_ui.h"

#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/haptics/haptics.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screens_fixture.h"
#include "ui/end_result_panel.h"
#include "ui/fail_panel.h"

namespace screens_test {
namespace {

using platform::Node;

class PlayUITest : public ScreensTest {};

TEST_F(PlayUITest, TheShippedHudSetsEveryReferenceItOwns) {
    Load();
    game::PlayUI* hud = Hud();
    // A null reference makes the whole conjunction false.
    EXPECT_TRUE(hud->tipText && hud->coinText && hud->levelText && hud->moneyIcon && hud->money);
    EXPECT_TRUE(hud->nextButton && hud->coinTextAnim && hud->levelObj && hud->targetShoe);
    EXPECT_TRUE(hud->brackMask && hud->setBtn && hud->endResultUI && hud->failPanel);
    EXPECT_NE(hud->brackMask->GetComponent<platform::ui::CanvasGroup>(), nullptr);
    EXPECT_TRUE(Gm()->settingsUI && Gm()->resultUI && Gm()->flyCoinPrefab);
    Node* canvas = Find("Canvas");
    EXPECT_NE(canvas->FindChild("Toast"), nullptr);  // inactive until a toast runs
    EXPECT_NE(canvas->FindChild("Panels"), nullptr);
    // The mask covers the HUD and every panel; only the toast is drawn above it.
    EXPECT_EQ(canvas->FindChild("Mask")->SiblingIndex(), canvas->ChildCount() - 2);
    EXPECT_EQ(canvas->FindChild("Toast")->SiblingIndex(), canvas->ChildCount() - 1);
}

TEST_F(PlayUITest, UpdateUIShowsCompactMoneyAndTheDay) {
    Load();
    struct Case {
        int money;
        const char* text;
    };
    const Case cases[] = {{1500, "1.5K"}, {999, "999"}, {0, "0"}};
    for (const Case& c : cases) {
        // Spends the whole balance first, so that the following AddMoney sets an exact amount
        // instead of adding to the previous case.
        game::G::dc().UseMoney(game::G::dc().GetMoney());
        game::G::dc().AddMoney(c.money);
        Hud()->UpdateUI(7);
        EXPECT_EQ(Hud()->coinText->text, c.text) << c.money;
        EXPECT_EQ(Hud()->levelText->text, "DAY 7");
    }
}

TEST_F(PlayUITest, FirstStartShowsDayOneAndNoMoney) {
    Load();
    EXPECT_EQ(Hud()->coinText->text, "0");
    EXPECT_EQ(Hud()->levelText->text, "DAY 1");
}

TEST_F(PlayUITest, ShowTipWithoutTextKeepsTheLabel) {
    Load();
    Node* tip = Hud()->tipText->GetNode();
    EXPECT_FALSE(tip->ActiveSelf());
    Hud()->ShowTip();
    EXPECT_TRUE(tip->ActiveSelf());
    EXPECT_EQ(Hud()->tipText->text, "TAP TO START");
    Hud()->ShowTip("Stretch the tape");
    EXPECT_EQ(Hud()->tipText->text, "Stretch the tape");
    Hud()->HideTip();
    // Hiding must not bring back the first text: a call without an argument shows whatever was set
    // last.
    Hud()->ShowTip();
    EXPECT_EQ(Hud()->tipText->text, "Stretch the tape");
}

TEST_F(PlayUITest, TheTipCoversTheScreenAsTheStartControl) {
    Load();
    Hud()->ShowTip();
    Step();
    // The tap goes through the screen to the child of the tip, so the start works only while the
    // tip is shown.
    Tap(Find("Canvas/Hud/Tip/StartArea"));
    EXPECT_EQ(Gm()->gp, game::GamePhase::Start);
    EXPECT_FALSE(Hud()->tipText->GetNode()->ActiveSelf());  // GameStart hides it
}

TEST_F(PlayUITest, BlowCoinTextFirstEnablesThenTriggers) {
    Load();
    platform::anim::Animator* anim = Hud()->coinTextAnim.Get();
    ASSERT_FALSE(anim->Enabled());
    Hud()->BlowCoinText();
    EXPECT_TRUE(anim->Enabled());
    // The first call enables the animator, whose entry state already plays one pulse. A trigger
    // set as well would still be waiting when that pulse ends.
    EXPECT_FALSE(anim->IsTriggerSet("Blow"));
    Step(6);
    EXPECT_GT(anim->GetNode()->LocalScale().x, 1.1f);  // the entry pulse plays
    Step(30);
    // By now 36 frames have passed, and the animator must rest in Idle at scale 1 before the
    // second call is tried.
    EXPECT_EQ(anim->CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(anim->GetNode()->LocalScale().x, 1.f);
    Hud()->BlowCoinText();
    // Now that the animator runs, the call only sets the trigger; the following steps consume it
    // and enter Blow.
    EXPECT_TRUE(anim->IsTriggerSet("Blow"));
    Step(6);
    EXPECT_EQ(anim->CurrentStateName(), "Blow");
    EXPECT_GT(anim->GetNode()->LocalScale().x, 1.1f);
}

// Frame of the first step where the mask is fully covered, and where it is inactive again.
struct MaskTimes {
    // Stays -1 if the moment never comes within the frames run, which then fails the EXPECT_NEAR
    // checks.
    int covered = -1;
    int cleared = -1;
};

// Steps the engine itself and counts frames from 1, so call it right after ShowMask; frames
// stepped in between would be missing from both times.
MaskTimes RunMask(game::PlayUI* hud, int maxFrames) {
    MaskTimes t;
    Node* mask = hud->brackMask.Get();
    auto* cg = mask->GetComponent<platform::ui::CanvasGroup>();
    // The mask is inactive during its initial wait too. Without this flag that wait would be taken
    // for the end and cleared would be 1.
    bool seen = false;
    for (int f = 1; f <= maxFrames; ++f) {
        platform::Engine::Get().Step();
        if (mask->ActiveSelf()) seen = true;
        // Keeps only the first covered frame; later frames at full alpha do not move it.
        if (t.covered < 0 && mask->ActiveSelf() && cg->alpha >= 1.f) t.covered = f;
        if (seen && t.cleared < 0 && !mask->ActiveSelf()) t.cleared = f;
    }
    return t;
}

TEST_F(PlayUITest, MaskCoversAtHalfASecondAndClearsAtOne) {
    Load();
    Hud()->ShowMask(0);
    EXPECT_FALSE(Hud()->brackMask->ActiveSelf());  // waits first
    MaskTimes t = RunMask(Hud(), 90);
    // At 60 frames a second the cover is due at frame 30 and the end at frame 60, each within 2
    // frames.
    EXPECT_NEAR(t.covered, Frames(0.5f), 2);
    EXPECT_NEAR(t.cleared, Frames(1.0f), 2);
}

TEST_F(PlayUITest, MaskWithDelayStartsLater) {
    Load();
    Hud()->ShowMask(0.5f);
    MaskTimes t = RunMask(Hud(), 120);
    // The delay of 0.5 s shifts both moments: 0.5 + 0.5 = 1.0 s covered, 0.5 + 1.0 = 1.5 s
    // cleared.
    EXPECT_NEAR(t.covered, Frames(1.0f), 2);
    EXPECT_NEAR(t.cleared, Frames(1.5f), 2);
}

TEST_F(PlayUITest, OverlappingMasksShareTheNodeAndTheFirstEndDeactivatesIt) {
    Load();
    Node* mask = Hud()->brackMask.Get();
    Hud()->ShowMask(0);
    Hud()->ShowMask(0.3f);
    // The first mask runs from 0 to 1.0 s and the second from 0.3 to 1.3 s, so this stops between
    // the two ends.
    Step(Frames(1.0f) + 2);
    EXPECT_FALSE(mask->ActiveSelf());  // the first routine ended, the second still runs
    // Alpha above 0 on an inactive node shows that the second routine is still fading it.
    EXPECT_GT(mask->GetComponent<platform::ui::CanvasGroup>()->alpha, 0.f);
    Step(Frames(0.3f) + 2);
    EXPECT_FALSE(mask->ActiveSelf());
    // The second routine has run out too and leaves alpha at 0, so nothing remains of the overlap.
    EXPECT_LE(mask->GetComponent<platform::ui::CanvasGroup>()->alpha, 0.f);
}

TEST_F(PlayUITest, WishedShoePopsInAndOut) {
    Load();
    Node* shoe = Hud()->targetShoe.Get();
    EXPECT_FALSE(shoe->ActiveSelf());
    Hud()->ShowTargetShoe();
    EXPECT_TRUE(shoe->ActiveSelf());
    // The node is active at once but starts at scale 0, so it is not visible until the pop begins.
    EXPECT_FLOAT_EQ(shoe->LocalScale().x, 0.f);
    Step(Frames(0.2f));
    // The pop overshoots to 1.2 at 0.2 s and settles at 1 by 0.4 s.
    EXPECT_NEAR(shoe->LocalScale().x, 1.2f, 0.02f);
    Step(Frames(0.2f) + 1);
    EXPECT_NEAR(shoe->LocalScale().x, 1.f, 0.02f);
    Hud()->HideTargetShoe();
    // Stops three frames short of the 0.3 s hide, when the node must still be active; the four
    // steps after it cross the end.
    Step(Frames(0.3f) - 3);
    EXPECT_TRUE(shoe->ActiveSelf());
    Step(4);
    EXPECT_FALSE(shoe->ActiveSelf());
    EXPECT_FLOAT_EQ(shoe->LocalScale().x, 0.f);
}

TEST_F(PlayUITest, TheWishedShoeShowsTheOrdersShoeModel) {
    Load();
    game::PlayUI* hud = Hud();
    ASSERT_TRUE(hud->targetShoeImage);
    // Three circles of different size, so that a wrong index gives a different sprite.
    hud->targetShoeLooks = {platform::ui::SpriteCache::Circle(10), platform::ui::SpriteCache::Circle(20),
                            platform::ui::SpriteCache::Circle(30)};
    // Models count from 1 and looks from 0, so model 2 shows looks[1]. Model 1 comes last on
    // purpose: the check after the loop expects looks[0] to be still shown.
    for (int model : {2, 3, 1}) {
        hud->ShowTargetShoe(model);
        EXPECT_EQ(hud->targetShoeImage->sprite, hud->targetShoeLooks[size_t(model - 1)]) << model;
    }
    // A model without a look keeps the picture shown.
    hud->ShowTargetShoe(4);
    EXPECT_EQ(hud->targetShoeImage->sprite, hud->targetShoeLooks[0]);
}

TEST_F(PlayUITest, HidingDuringThePopEndsHidden) {
    Load();
    Node* shoe = Hud()->targetShoe.Get();
    Hud()->ShowTargetShoe();
    // Six frames are 0.1 s, halfway to the peak of the pop, so the hide starts while the show is
    // still running.
    Step(6);
    Hud()->HideTargetShoe();
    // One second is longer than the 0.4 s pop and the 0.3 s hide together; a show routine that
    // kept running would have left its scale on the node.
    Step(60);
    EXPECT_FALSE(shoe->ActiveSelf());
    EXPECT_FLOAT_EQ(shoe->LocalScale().x, 0.f);
}

TEST_F(PlayUITest, GroupsShowAndHide) {
    Load();
    struct Case {
        // Pointers to members let one loop call each show and hide pair on the same HUD.
        void (game::PlayUI::*show)();
        void (game::PlayUI::*hide)();
        Node* node;
    };
    game::PlayUI* hud = Hud();
    const Case cases[] = {
        {&game::PlayUI::ShowMoney, &game::PlayUI::HideMoney, hud->money.Get()},
        {&game::PlayUI::ShowSetBtn, &game::PlayUI::HideSetBtn, hud->setBtn.Get()},
        {&game::PlayUI::ShowNextButton, &game::PlayUI::HideNextButton, hud->nextButton->GetNode()},
    };
    // Hides first, so that the show is tested from a hidden node whatever state the scene loaded
    // with.
    for (const Case& c : cases) {
        (hud->*c.hide)();
        EXPECT_FALSE(c.node->ActiveSelf()) << c.node->name;
        (hud->*c.show)();
        EXPECT_TRUE(c.node->ActiveSelf()) << c.node->name;
    }
    hud->HideLevel();
    EXPECT_FALSE(hud->levelObj->ActiveSelf());
}

TEST_F(PlayUITest, CollectMoneyPositionIsTheCoinIcon) {
    Load();
    Step();
    platform::Vec3 p = Hud()->CollectMoneyPosition();
    EXPECT_EQ(p, Hud()->moneyIcon->GetNode()->Position());
    // Top right of a 720 x 1280 window.
    EXPECT_GT(p.x, 360);
    // Screen y grows upwards here, so a value above 1000 of 1280 is near the top.
    EXPECT_GT(p.y, 1000);
}

TEST_F(PlayUITest, TestFlyMoneyTapsFliesAndCredits) {
    Load();
    size_t taps = TapsPlayed();
    Hud()->TestFlyMoney();
    EXPECT_EQ(TapsPlayed(), taps + 1);
    Step(2);
    std::vector<game::FlyCoin*> coins;
    Find("Canvas")->GetComponentsInChildren(coins);
    // One coin stands for 10 of the 50 to 199 credited: 50 / 10 = 5 and 199 / 10 = 19.
    EXPECT_GE(coins.size(), 5u);
    EXPECT_LE(coins.size(), 19u);
    // Taken while the coins are still in the air, so the sound of their landing is the one extra
    // play; the whole group makes one, not one per coin.
    const size_t picks = platform::AudioSystem::Get().PlayCount("pick");
    Step(Frames(1.0f));  // 0.5 s flight, 0.1 s pause, then the label counts up
    EXPECT_EQ(platform::AudioSystem::Get().PlayCount("pick"), picks + 1);  // as they land
    int money = game::G::dc().GetMoney();
    EXPECT_GE(money, 50);
    EXPECT_LE(money, 199);
    // Only the size of the list is used from here on, since the coins it points to may be gone
    // once they have landed.
    EXPECT_EQ(static_cast<int>(coins.size()), money / 10);
    // The amount is below 1000, so the label shows it in full without the K form.
    EXPECT_EQ(Hud()->coinText->text, std::to_string(money));
}

TEST_F(PlayUITest, ACreditCountsTheLabelUpTickingAndEndsOnTheStoredMoney) {
    Load();
    auto& audio = platform::AudioSystem::Get();
    const size_t ticks = audio.PlayCount("tick");
    Gm()->AddMoney(1234);
    EXPECT_EQ(game::G::dc().GetMoney(), 1234);  // stored at once; only the label counts
    EXPECT_EQ(Hud()->coinText->text, "0");
    Step(Frames(game::PlayUI::kMoneyCountSeconds / 2));
    const std::string midway = Hud()->coinText->text;
    // Halfway the label must have left its start and not yet reached its end.
    EXPECT_NE(midway, "0");
    EXPECT_NE(midway, "1.2K");
    Step(Frames(game::PlayUI::kMoneyCountSeconds / 2) + 2);
    EXPECT_EQ(Hud()->coinText->text, "1.2K");
    // A tick for the steps seen, at most one per 50 ms.
    const size_t played = audio.PlayCount("tick") - ticks;
    // The bounds are wide because the number of ticks depends on the steps the frames happen to
    // show.
    EXPECT_GE(played, 3u);
    EXPECT_LE(played, 8u);

    // A second credit while one counts: the label ends on the sum.
    game::G::dc().UseMoney(1234);
    // Puts the label back to 0 after the balance was spent, so the next count starts from there.
    Hud()->UpdateUI(1);
    Gm()->AddMoney(100);
    Step(Frames(game::PlayUI::kMoneyCountSeconds / 2));
    Gm()->AddMoney(50);
    // A full count after the second credit, which came halfway through the first. An end on 100 or
    // 50 would mean that one of the two was lost.
    Step(Frames(game::PlayUI::kMoneyCountSeconds) + 2);
    EXPECT_EQ(Hud()->coinText->text, "150");
}

TEST_F(PlayUITest, TestHapticsFeedbackMapsIntensityToStrength) {
    Load();
    struct Case {
        float intensity;
        platform::HapticStrength strength;
    };
    // The sign is ignored, as -0.5 gives the same as 0.5, and values above 1 stay at Heavy.
    const Case cases[] = {{0.1f, platform::HapticStrength::Light},
                          {0.5f, platform::HapticStrength::Medium},
                          {-0.5f, platform::HapticStrength::Medium},
                          {0.7f, platform::HapticStrength::Heavy},
                          {3.f, platform::HapticStrength::Heavy}};
    for (const Case& c : cases) {
        // Clears the pulses of the previous case, so that exactly one can be demanded below.
        platform::Haptics::ClearPulses();
        Hud()->TestHapticsFeedback(c.intensity);
        ASSERT_EQ(platform::Haptics::Pulses().size(), 1u) << c.intensity;
        EXPECT_EQ(platform::Haptics::Pulses().back().strength, c.strength) << c.intensity;
    }
}

}  // namespace
}  // namespace screens_test
