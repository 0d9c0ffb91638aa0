/*
 * Checks the two ways to retry after a failure: the fail panel, whose title and button pop in one
 * after the other, and the result screen. A retry is recognised by a new id on the game manager,
 * since the reload replaces that object. The two differ in sound: only the result screen's retry
 * plays a tap.
 */
#include "ui/fail_panel.h"

#include <gtest/gtest.h>

#include "screens_fixture.h"

namespace screens_test {
namespace {

class FailPanelTest : public ScreensTest {
protected:
    game::FailPanel* Panel() { return Hud()->failPanel.Get(); }
};

TEST_F(FailPanelTest, TitleAndRetryPopInOnTheirTimes) {
    Load();
    game::FailPanel* p = Panel();
    EXPECT_FALSE(p->GetNode()->ActiveSelf());
    p->ShowPanel();
    EXPECT_TRUE(p->GetNode()->ActiveSelf());
    EXPECT_TRUE(p->failBg->ActiveSelf());
    EXPECT_FLOAT_EQ(p->titleImg->LocalScale().x, 0.f);
    EXPECT_FLOAT_EQ(p->retryBtn->LocalScale().x, 0.f);
    struct Check {
        // A negative scale means that this node is not checked at that time.
        float at;
        float title;
        float retry;
    };
    // Title: 0 -> 1.2 by 0.5 s -> 1 by 1.0 s; retry the same 0.3 s later.
    const Check checks[] = {
        {0.25f, -1, 0}, {0.5f, 1.2f, -1}, {0.8f, -1, 1.2f}, {1.0f, 1.f, -1}, {1.3f, 1.f, 1.f}};
    float t = 0;
    for (const Check& c : checks) {
        // Steps only the time since the previous check: from 0.25 s to 0.5 s it runs 0.25 s, so
        // the times in the table count from ShowPanel().
        Step(Frames(c.at - t));
        t = c.at;
        if (c.title >= 0) {
            EXPECT_NEAR(p->titleImg->LocalScale().x, c.title, 0.03f) << c.at;
        }
        if (c.retry >= 0) {
            EXPECT_NEAR(p->retryBtn->LocalScale().x, c.retry, 0.03f) << c.at;
        }
    }
}

TEST_F(FailPanelTest, RetryReloadsTheSameLevelWithoutATap) {
    platform::Prefs::SetInt("Level", 3);
    Load();
    game::G::dc().AddMoney(120);
    // Saved before the retry, so the reload must bring back both the 120 and level 3.
    game::G::dc().Save();
    uint64_t before = Gm()->Id();
    Panel()->ShowPanel();
    // Past 1.3 s, when the button has reached full size and can be tapped.
    Step(Frames(1.4f));
    size_t taps = TapsPlayed();
    Tap(Panel()->retryBtn.Get());
    EXPECT_EQ(TapsPlayed(), taps);
    Step();
    EXPECT_NE(Gm()->Id(), before);  // a fresh scene
    EXPECT_EQ(platform::Prefs::GetInt("Level", 1), 3);
    EXPECT_EQ(game::G::dc().GetMoney(), 120);
    EXPECT_EQ(Hud()->levelText->text, "DAY 3");
    EXPECT_FALSE(Panel()->GetNode()->ActiveSelf());
}

TEST_F(FailPanelTest, ResultUIRetryTapsAndReloads) {
    Load();
    uint64_t before = Gm()->Id();
    game::ResultUI* r = Gm()->resultUI.Get();
    r->ShowResult();
    EXPECT_TRUE(r->GetNode()->ActiveSelf());
    size_t taps = TapsPlayed();
    // Called directly rather than through a tap on the screen, so the one extra tap sound comes
    // from Retry() itself.
    r->Retry();
    EXPECT_EQ(TapsPlayed(), taps + 1);
    Step(2);
    EXPECT_NE(Gm()->Id(), before);
}

}  // namespace
}  // namespace screens_test
