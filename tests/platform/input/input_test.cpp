/*
 * Feeds touch, mouse and key events to an Input and checks what each frame then reports. Injected
 * events wait until Poll, which turns them into the state of one frame; the getters read that
 * state until the next Poll. The order of Inject, Poll and read is therefore what each test is
 * about. Every test makes its own Input, so nothing carries over between them.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(InputTest, TouchPhasesAcrossFrames) {
    Input in;
    in.InjectTouchDown(3, {10, 10});
    in.Poll();
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    // A Poll without new events still moves time on: Began lasts one frame, then the resting
    // finger reads Stationary.
    in.Poll();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    in.InjectTouchMove(3, {15, 10});
    in.Poll();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    // The delta is the movement since the previous frame: x goes from 10 to 15, so 5.
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(5, 0));
    in.InjectTouchUp(3, {15, 12});
    in.Poll();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    // An ended touch stays in the list for one frame so that its end can be seen, and is dropped
    // by the next Poll.
    in.Poll();
    EXPECT_EQ(in.TouchCount(), 0);
}

TEST(InputTest, PressAndReleaseInOneFrameAreSeenOnTwo) {
    Input in;
    in.InjectTouchDown(0, {1, 1});
    in.InjectTouchUp(0, {1, 1});
    in.InjectMouseButton(0, true, {5, 5});
    in.InjectMouseButton(0, false, {5, 5});
    // Both halves of the tap are queued, but this Poll shows only the press. The release is held
    // back for the next one, otherwise a quick tap would never be seen as down.
    in.Poll();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButton(0));
    EXPECT_FALSE(in.GetMouseButtonUp(0));
    in.Poll();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_FALSE(in.GetMouseButton(0));
}

TEST(InputTest, SecondFingerKeepsItsOwnPhaseAndOrder) {
    Input in;
    in.InjectTouchDown(0, {1, 1});
    in.Poll();
    in.InjectTouchDown(1, {50, 50});
    in.InjectTouchMove(1, {60, 50});
    // The move arrives in the same frame as the press: the position is already the later one, (60,
    // 50), but the phase stays Began so that the start of the touch is not missed.
    in.Poll();
    ASSERT_EQ(in.TouchCount(), 2);
    EXPECT_EQ(in.GetTouch(0).fingerId, 0);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(in.GetTouch(1).position, Vec2(60, 50));
    in.InjectTouchCancel(0);
    in.Poll();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Canceled);
    in.Poll();
    ASSERT_EQ(in.TouchCount(), 1);
    // Once finger 0 is dropped, finger 1 slides from index 1 to index 0. An index is good for one
    // frame only; the fingerId is what follows a finger.
    EXPECT_EQ(in.GetTouch(0).fingerId, 1);
}

TEST(InputTest, UIHitTestIsAskedPerPointer) {
    Input in;
    // The callback stands in for a UI that covers everything above y = 100: the finger at 200 and
    // the mouse at 150 are over it, the finger at 50 is not.
    in.SetUIHitTest([](Vec2 p) { return p.y > 100; });
    in.InjectTouchDown(0, {10, 200});
    in.InjectTouchDown(1, {10, 50});
    in.InjectMouseMove({5, 150});
    in.Poll();
    EXPECT_TRUE(in.IsPointerOverUI(0));
    EXPECT_FALSE(in.IsPointerOverUI(1));
    EXPECT_TRUE(in.IsPointerOverUI(kMousePointerId));
    // No pointer has id 7, and an unknown id reads as not over the UI.
    EXPECT_FALSE(in.IsPointerOverUI(7));
}

TEST(InputTest, MouseActsAsAFingerWhenAsked) {
    Input in;
    in.InjectMouseButton(0, true, {10, 10});
    in.Poll();
    EXPECT_EQ(in.TouchCount(), 0);  // off by default
    // The button is let go before the switch is turned on, so the press further down is a new one.
    in.InjectMouseButton(0, false, {10, 10});
    in.Poll();

    in.SetMouseActsAsFinger(true);
    in.InjectMouseMove({20, 20});  // hover: no finger
    in.InjectMouseButton(0, true, {20, 20});
    in.InjectMouseMove({30, 20});
    in.Poll();
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).fingerId, kMouseFingerId);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.GetTouch(0).position, Vec2(30, 20));
    // Acting as a finger does not take the mouse away: the button still reads as held.
    EXPECT_TRUE(in.GetMouseButton(0));
    in.InjectMouseButton(1, true, {30, 20});  // other buttons are no finger
    in.InjectMouseMove({40, 25});
    in.Poll();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    in.InjectMouseButton(0, false, {40, 25});
    in.Poll();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    in.Poll();
    EXPECT_EQ(in.TouchCount(), 0);
}

}  // namespace

// Focus lost in the middle of a mouse drag (the button is let go in another window and
// its release never arrives): the drag ends as a cancelled touch, moves after it drag
// nothing, buttons and keys read released, and the next press starts a fresh drag.
TEST(InputTest, FocusLostMidDragCancelsTheMouseFingerAndReleasesEverything) {
    Input in;
    in.SetMouseActsAsFinger(true);
    in.InjectMouseButton(0, true, {10, 10});
    in.InjectKey(Key::Space, true);
    in.Poll();
    in.InjectMouseMove({20, 10});
    in.Poll();
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    in.InjectFocusLost();
    in.Poll();
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_FALSE(in.GetMouseButton(0));
    // Losing focus also reports the button as released for this frame, so code waiting for the
    // release of a drag gets one.
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_FALSE(in.GetKey(Key::Space));
    in.InjectMouseMove({40, 10});  // back in the window, no button held
    in.Poll();
    EXPECT_EQ(in.TouchCount(), 0);
    in.InjectMouseButton(0, false, {40, 10});  // a late release changes nothing
    in.Poll();
    EXPECT_EQ(in.TouchCount(), 0);
    in.InjectMouseButton(0, true, {50, 10});
    in.Poll();
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.GetTouch(0).position, Vec2(50, 10));
}

TEST(InputTest, KeysAreDownForTheFrameTheyArePressed) {
    platform::Input in;
    in.InjectKey(platform::Key::Right, true);
    in.Poll();
    EXPECT_TRUE(in.GetKeyDown(platform::Key::Right));
    EXPECT_TRUE(in.GetKey(platform::Key::Right));
    EXPECT_FALSE(in.GetKeyDown(platform::Key::Left));
    in.InjectKey(platform::Key::Right, true);  // a repeat while held is no new press
    in.Poll();
    EXPECT_FALSE(in.GetKeyDown(platform::Key::Right));
    EXPECT_TRUE(in.GetKey(platform::Key::Right));
    in.InjectKey(platform::Key::Right, false);
    in.Poll();
    EXPECT_FALSE(in.GetKey(platform::Key::Right));
    // A tap between two frames still counts as a press.
    in.InjectKey(platform::Key::Space, true);
    in.InjectKey(platform::Key::Space, false);
    in.Poll();
    EXPECT_TRUE(in.GetKeyDown(platform::Key::Space));
    // Unlike a mouse button, a tapped key is not stretched over two frames: it reads as pressed in
    // this frame and as no longer held in the same one.
    EXPECT_FALSE(in.GetKey(platform::Key::Space));
    in.InjectKey(platform::Key::Left, true);
    // Clear throws away events that are still queued, so the press of Left never reaches a frame.
    in.Clear();
    in.Poll();
    EXPECT_FALSE(in.GetKeyDown(platform::Key::Left));
}
