/*
 * Checks the toast's life from its showing to the frame its node goes inactive, and how the toast
 * manager finds that node. ToastManager::Show() sets the text and activates a node under the
 * canvas, which it remembers in the static theToast; the reference empties when the scene goes.
 * Durations are measured by stepping the engine and counting frames.
 */
#include "ui/toast.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/ui/canvas_group.h"
#include "screens_fixture.h"
#include "ui/toast_manager.h"

namespace screens_test {
namespace {

using platform::Node;

class ToastTest : public ScreensTest {
protected:
    // Finds the toast even while it is inactive, as it is after loading; gives null when there is
    // no canvas.
    static Node* ToastNode() {
        return platform::FindNode("Canvas") ? platform::FindNode("Canvas")->FindChild("Toast")
                                            : nullptr;
    }
    // Frames until the toast node goes inactive.
    static int RunUntilHidden(Node* toast, int maxFrames = 600) {
        // Steps before looking, so the smallest result is 1. The limit of 600 frames is 10 s, and
        // the -1 for a toast that never hides fails the timing checks.
        for (int f = 1; f <= maxFrames; ++f) {
            platform::Engine::Get().Step();
            if (!toast->ActiveSelf()) return f;
        }
        return -1;
    }
};

TEST_F(ToastTest, TheTestToastShowsForAboutOnePointFourSeconds) {
    Load();
    Node* toast = ToastNode();
    ASSERT_NE(toast, nullptr);
    EXPECT_FALSE(toast->ActiveSelf());
    size_t taps = TapsPlayed();
    Hud()->TestToast();
    EXPECT_EQ(TapsPlayed(), taps + 1);
    EXPECT_TRUE(toast->ActiveSelf());
    auto* toastComp = toast->GetComponent<game::Toast>();
    EXPECT_EQ(toastComp->toastText->text, "This is a test toast!");
    Step(Frames(0.7f));
    EXPECT_FLOAT_EQ(toastComp->cg->alpha, 1.f);
    int hidden = RunUntilHidden(toast);
    // The 42 frames already stepped are added back: the total must be 84, give or take 3.
    EXPECT_NEAR(hidden + Frames(0.7f), Frames(1.4f), 3);
    EXPECT_FLOAT_EQ(toastComp->cg->alpha, 0.f);
    // Drawn above its siblings while it runs.
    EXPECT_EQ(toast->SiblingIndex(), toast->Parent()->ChildCount() - 1);
}

TEST_F(ToastTest, ASecondToastReplacesTheTextAndTheFirstEndHidesIt) {
    Load();
    Node* toast = ToastNode();
    game::ToastManager::Show("one", 1);
    Step(Frames(0.5f));
    // Shown 30 frames in and asking for 2 s, yet the node still hides near frame 84, about 54
    // frames later.
    game::ToastManager::Show("two", 2);
    EXPECT_EQ(toast->GetComponent<game::Toast>()->toastText->text, "two");
    int hidden = RunUntilHidden(toast);
    EXPECT_NEAR(hidden + Frames(0.5f), Frames(1.4f), 3);  // the first routine's end
}

TEST_F(ToastTest, AfterAReloadTheNextToastFindsTheNewScene) {
    Load();
    game::ToastManager::Show("before", 0.1f);
    Node* oldToast = game::ToastManager::theToast.Get();
    ASSERT_NE(oldToast, nullptr);
    Gm()->ReloadLevel();
    // The reload is not checked until frames have run, by which time the old scene's node is
    // destroyed.
    Step(2);
    EXPECT_FALSE(game::ToastManager::theToast);  // gone with its scene
    game::ToastManager::Show("after", 1);
    Node* toast = ToastNode();
    EXPECT_EQ(game::ToastManager::theToast.Get(), toast);
    EXPECT_TRUE(toast->ActiveSelf());
    EXPECT_EQ(toast->GetComponent<game::Toast>()->toastText->text, "after");
}

TEST_F(ToastTest, WithoutACanvasTheToastIsDroppedWithALogLine) {
    platform::ScopedLogCapture log;
    game::ToastManager::Show("nobody", 1);
    EXPECT_TRUE(log.Contains("toast dropped: nobody"));
}

TEST_F(ToastTest, TheLabelColourIsRestored) {
    Load();
    auto* t = ToastNode()->GetComponent<game::Toast>();
    // Taken before the toast starts; the red set halfway must give way to this colour by the time
    // the node is hidden.
    platform::Color c = t->toastText->color;
    game::ToastManager::Show("x", 0.2f);
    t->toastText->color = platform::Color(1, 0, 0, 1);  // an effect recolours it meanwhile
    RunUntilHidden(ToastNode());
    EXPECT_EQ(t->toastText->color, c);
}

}  // namespace
}  // namespace screens_test
