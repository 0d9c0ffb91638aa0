/*
 * Drives a button through injected mouse and touch input and counts its clicks. Each helper
 * injects one event and then steps the engine, because the button reacts to input during a frame
 * and not at the moment of injection. The fixture's counting listener is added first, so it runs
 * ahead of the listeners that single tests add. Input positions are in pixels, while sizes given
 * to the layout are in canvas units.
 */
#include "platform/ui/button.h"

#include <stdexcept>

#include "platform/core/log.h"
#include "platform/ui/canvas_group.h"
#include "ui_test_support.h"

namespace uitest {
namespace {

// Canvas units per pixel: 1080 units span a window 720 pixels wide, so 100 px are written as 150
// units.
constexpr float kRef = 1080.f / 720.f;
const Vec2 kInside{150, 150};  // the button spans 100..200 px
const Vec2 kOutside{400, 400};

class ButtonTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        button = AddButton("Button", nullptr, Vec2(100, 100) * kRef, Vec2(100, 100) * kRef);
        button->onClick.AddListener([this] { ++clicks; });
    }
    Input& In() { return Engine::Get().GetInput(); }
    void Press(Vec2 p) {
        In().InjectMouseButton(0, true, p);
        Step();
    }
    void Move(Vec2 p) {
        In().InjectMouseMove(p);
        Step();
    }
    void Release(Vec2 p) {
        In().InjectMouseButton(0, false, p);
        Step();
    }
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ButtonTest, ClicksOnReleaseInsideAfterAPressInside) {
    Press(kInside);
    EXPECT_TRUE(button->IsPressed()) << "the press is seen on its own frame";
    EXPECT_EQ(clicks, 0);
    Step(3);  // held
    EXPECT_EQ(clicks, 0);
    // Releases at (170, 130), away from the press but still inside, so a small slip of the pointer
    // does not lose the click.
    Release(kInside + Vec2(20, -20));
    EXPECT_EQ(clicks, 1) << "the click fires on the release frame";
    EXPECT_FALSE(button->IsPressed());
    Step(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, PointerPathsThatDoNotClick) {
    struct Path {
        const char* what;
        Vec2 down, up;
    };
    const Path paths[] = {
        {"released outside", kInside, kOutside},
        {"pressed outside, released inside", kOutside, kInside},
        {"both outside", kOutside, kOutside},
    };
    for (const auto& p : paths) {
        // The count is not reset between paths, so a click in an earlier one would also fail the
        // later ones.
        Press(p.down);
        Release(p.up);
        EXPECT_EQ(clicks, 0) << p.what;
    }
}

TEST_F(ButtonTest, DraggingOutAndBackInStillClicks) {
    Press(kInside);
    Move(kOutside);
    EXPECT_FALSE(button->IsPressed()) << "no pressed look while the pointer is off it";
    Move(kInside);
    EXPECT_TRUE(button->IsPressed());
    Release(kInside);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, NonInteractableButtonsNeverClick) {
    button->interactable = false;
    Press(kInside);
    EXPECT_FALSE(button->IsPressed());
    Release(kInside);
    EXPECT_EQ(clicks, 0);

    // Turned off while held.
    button->interactable = true;
    Press(kInside);
    button->interactable = false;
    Release(kInside);
    EXPECT_EQ(clicks, 0);

    // Hidden and shown again while held: that press is over.
    button->interactable = true;
    Press(kInside);
    button->GetNode()->SetActive(false);
    // Steps while hidden, so that the button goes through a whole frame inactive and the press is
    // dropped before it is shown again.
    Step();
    button->GetNode()->SetActive(true);
    Step();
    EXPECT_FALSE(button->IsPressed());
    Release(kInside);
    EXPECT_EQ(clicks, 0);

    // Through a canvas group above it.
    button->interactable = true;
    CanvasGroup* group = canvasNode->AddComponent<CanvasGroup>();
    group->interactable = false;
    Press(kInside);
    Release(kInside);
    EXPECT_EQ(clicks, 0);
    // The button's own flag is still true here; IsInteractable also takes the groups above it into
    // account.
    EXPECT_FALSE(button->IsInteractable());
    group->interactable = true;
    Press(kInside);
    Release(kInside);
    // The first click counted in this test, which also shows that the refused presses left no
    // state behind that blocks a later one.
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, FingersClickAndCancelledTouchesDoNot) {
    In().InjectTouchDown(3, kInside);
    Step();
    EXPECT_TRUE(button->IsPressed());
    In().InjectTouchUp(3, kInside);
    Step();
    EXPECT_EQ(clicks, 1);

    In().InjectTouchDown(4, kInside);
    Step();
    // The finger was still inside the button, so it is the cancel and not the position that
    // prevents the click.
    In().InjectTouchCancel(4);
    Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(ButtonTest, AMouseThatAlsoArrivesAsAFingerClicksOnce) {
    In().InjectTouchDown(0, kInside);
    // Both events arrive before the same Step, as when one touch is reported twice. They must
    // count as one press.
    In().InjectMouseButton(0, true, kInside);
    Step();
    In().InjectTouchUp(0, kInside);
    In().InjectMouseButton(0, false, kInside);
    Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, OnlyTheTopButtonOfAStackClicks) {
    int topClicks = 0;
    // Covers exactly the same rectangle but is added later, so it lies in front and takes the
    // press alone.
    Button* top = AddButton("Top", nullptr, Vec2(100, 100) * kRef, Vec2(100, 100) * kRef);
    top->onClick.AddListener([&] { ++topClicks; });
    Press(kInside);
    Release(kInside);
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, TapSoundPlaysBeforeTheListeners) {
    std::vector<std::string> calls;
    button->onClick.AddListener([&] { calls.push_back("listener"); });
    Engine::Get().GetSystem<UISystem>().SetDefaultTapSound([&] { calls.push_back("default tap"); });
    Press(kInside);
    Release(kInside);
    EXPECT_EQ(calls, (std::vector<std::string>{"default tap", "listener"}));

    calls.clear();
    // A button's own sound replaces the default one; it is not played in addition.
    button->tapSound = [&] { calls.push_back("own tap"); };
    Press(kInside);
    Release(kInside);
    EXPECT_EQ(calls, (std::vector<std::string>{"own tap", "listener"}));

    calls.clear();
    // Silences the button even though its own sound is still set.
    button->playTapSound = false;
    Press(kInside);
    Release(kInside);
    EXPECT_EQ(calls, (std::vector<std::string>{"listener"}));
}

TEST_F(ButtonTest, ListenersMayDestroyTheButtonOrThrow) {
    ScopedLogCapture log;
    button->onClick.AddListener([] { throw std::runtime_error("boom"); });
    // Runs after the throwing listener, so the button disappears below only if the exception did
    // not end the round of listeners.
    button->onClick.AddListener([this] { Destroy(button->GetNode()); });
    Press(kInside);
    Release(kInside);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log.Contains("boom"));
    Step();
    // The fixture's button pointer must not be used from here on, so the check asks the UI system
    // what lies at that point.
    EXPECT_FALSE(Engine::Get().GetSystem<UISystem>().IsOverInteractable(kInside));
}

TEST_F(ButtonTest, HeldButtonsDrawSmallerAroundTheirPivot) {
    auto bounds = [&] { return Bounds(DrawList()); };
    Rect normal = bounds();
    Press(kInside);
    Rect held = bounds();
    EXPECT_NEAR(held.Width(), normal.Width() * 0.95f, 1e-3);
    EXPECT_NEAR(held.min.x, 100, 1e-3) << "the pivot (bottom-left corner) stays";
    EXPECT_NEAR(held.min.y, 100, 1e-3);
    // The node's own scale is left alone for tweens, and the hit area does not shrink.
    EXPECT_EQ(button->GetNode()->LocalScale(), Vec3(1, 1, 1));
    // Held, the button is drawn from 100 to 195 px, so x = 198 misses the picture but is within
    // the 200 px hit area.
    Release({198, 150});  // outside the drawn button, inside its rectangle
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(bounds(), normal);
}

TEST_F(ButtonTest, DisabledButtonsLookDimmed) {
    Image* img = button->GetNode()->GetComponent<Image>();
    // Red is 0.5 rather than 1, so that multiplying by the tint can be told from replacing the
    // colour with it.
    img->color = Color(0.5f, 1, 1, 1);
    EXPECT_EQ(DrawList().vertices[0].color, img->color);
    button->interactable = false;
    Color c = DrawList().vertices[0].color;
    EXPECT_NEAR(c.r, 0.5f * button->disabledTint.r, 1e-5);
    EXPECT_NEAR(c.a, button->disabledTint.a, 1e-5);
}

}  // namespace
}  // namespace uitest
