// SDL pointer events into Input: pixel conversion, y flip, high-DPI scale, finger ids,
// and no double reports from SDL's synthetic mouse/touch events.
#include "platform/window/sdl_events.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/input/input.h"

namespace {

using namespace platform;

// Motion and button events use different members of the SDL_Event union, so the type decides which
// one is filled. The default device 0 stands for an ordinary mouse; passing SDL_TOUCH_MOUSEID
// makes the event one that SDL derived from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        e.button.button = button;
    }
    return e;
}

// SDL gives finger positions as fractions of the window, measured from the top left. Passing
// SDL_MOUSE_TOUCHID as the touch device makes the event one that SDL derived from the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Needs no window or SDL start-up: events are built by hand and given straight to the translator.
// It passes them to input, whose state the tests read after a Poll.
class SdlEventsTest : public ::testing::Test {
protected:
    void SetUp() override { translator.SetSizes(Vec2(360, 640), Vec2(720, 1280)); }  // 2× high-DPI
    SdlEventTranslator translator;
    Input input;
};

TEST_F(SdlEventsTest, PositionsBecomeDrawablePixelsFromTheBottomLeft) {
    struct Case {
        // The same pair is fed to both conversions. Most finger values therefore lie far outside 0
        // to 1, which also shows that FingerToPixels does not clamp.
        float x, y;
        Vec2 mouse;   // window points → pixel centre
        Vec2 finger;  // normalised → pixels
    };
    // A mouse point moves to its centre, is scaled by 2 and is turned over: 180 gives 180.5 * 2 =
    // 361, and 320 gives 1280 - 320.5 * 2 = 639.
    const Case cases[] = {
        {0, 0, {1, 1279}, {0, 1280}},
        {359, 639, {719, 1}, {359 * 720.f, (1 - 639.f) * 1280}},
        {180, 320, {361, 639}, {180 * 720.f, (1 - 320.f) * 1280}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(translator.MouseToPixels(c.x, c.y), c.mouse) << c.x << "," << c.y;
        EXPECT_EQ(translator.FingerToPixels(c.x, c.y), c.finger);
    }
    EXPECT_EQ(translator.FingerToPixels(0.25f, 0.25f), Vec2(180, 960));
}

TEST_F(SdlEventsTest, MousePressMovesAndReleases) {
    EXPECT_TRUE(translator.Translate(Mouse(SDL_MOUSEMOTION, 10, 20), input));
    EXPECT_TRUE(translator.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20), input));
    // Both events arrive before one Poll, which must show the press and the final position
    // together: 10.5 * 2 = 21 across and 20.5 * 2 = 41 down from the top.
    input.Poll();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.MousePosition(), Vec2(21, 1280 - 41));
    translator.Translate(Mouse(SDL_MOUSEBUTTONUP, 12, 20), input);
    input.Poll();
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    // SDL numbers the right button 3, while Input knows it as 1, so the translator has to map the
    // numbers.
    translator.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, 0, SDL_BUTTON_RIGHT), input);
    input.Poll();
    EXPECT_TRUE(input.GetMouseButton(1));
    EXPECT_FALSE(input.GetMouseButton(0));
}

TEST_F(SdlEventsTest, SyntheticEventsAreDroppedSoNothingReportsTwice) {
    // A touch that SDL also reports as mouse events: only the finger counts.
    translator.Translate(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f), input);
    // The point 180, 320 is the middle of the 360 x 640 window, the same place as the finger at
    // 0.5, 0.5.
    translator.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 180, 320, SDL_TOUCH_MOUSEID), input);
    translator.Translate(Mouse(SDL_MOUSEMOTION, 180, 320, SDL_TOUCH_MOUSEID), input);
    input.Poll();
    EXPECT_EQ(input.TouchCount(), 1);
    EXPECT_FALSE(input.GetMouseButton(0));
    // A mouse click that SDL also reports as a touch: only the mouse counts.
    translator.Translate(Finger(SDL_FINGERUP, 77, 0.5f, 0.5f), input);
    // A lifted finger is still listed on the Poll that reports its end. Polling again clears it,
    // so the touch count below can only come from the derived event.
    input.Poll();
    input.Poll();
    translator.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5), input);
    translator.Translate(Finger(SDL_FINGERDOWN, 0, 0.01f, 0.01f, SDL_MOUSE_TOUCHID), input);
    input.Poll();
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_TRUE(input.GetMouseButton(0));
}

TEST_F(SdlEventsTest, FingerIdsMapToSmallNumbersAndAreReused) {
    translator.Translate(Finger(SDL_FINGERDOWN, 9001, 0.1f, 0.1f), input);
    translator.Translate(Finger(SDL_FINGERDOWN, 42, 0.9f, 0.9f), input);
    input.Poll();
    ASSERT_EQ(input.TouchCount(), 2);
    // Ids are handed out from 0 in order of touching down, however large SDL's own ids are: 9001
    // becomes 0 and 42 becomes 1.
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);
    EXPECT_EQ(input.GetTouch(1).position, Vec2(0.9f * 720, (1 - 0.9f) * 1280));

    translator.Translate(Finger(SDL_FINGERMOTION, 42, 0.8f, 0.9f), input);
    translator.Translate(Finger(SDL_FINGERUP, 9001, 0.1f, 0.1f), input);
    input.Poll();
    // Lifting 9001 frees its slot, while 42 keeps id 1 although it is now the only finger left.
    EXPECT_EQ(translator.ActiveFingerCount(), 1);
    // The freed id 0 goes to the next new finger; an unknown finger's moves are ignored.
    translator.Translate(Finger(SDL_FINGERMOTION, 5, 0.3f, 0.3f), input);
    translator.Translate(Finger(SDL_FINGERDOWN, 5, 0.3f, 0.3f), input);
    input.Poll();
    input.Poll();
    bool found = false;
    // Searches by id and position because the place of a touch in the list is not promised once
    // ids are reused.
    for (auto& t : input.Touches())
        found |= t.fingerId == 0 && t.position == Vec2(0.3f * 720, 0.7f * 1280);
    EXPECT_TRUE(found);
}

TEST_F(SdlEventsTest, CancelAllLiftsEveryFingerAsCanceled) {
    translator.Translate(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), input);
    input.Poll();
    translator.CancelAll(input);
    // CancelAll only queues the change in input, so this Poll is needed before the phase can be
    // read. The translator's own count has dropped to 0 as well, leaving every id free.
    input.Poll();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(translator.ActiveFingerCount(), 0);
}

TEST_F(SdlEventsTest, OtherEventsAreNotPointerEvents) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    // False tells the caller that the event was not used here, so it can handle keys itself.
    EXPECT_FALSE(translator.Translate(e, input));
}

}  // namespace
