/*
 * Tests how touches and mouse input turn into start, move, stay and end callbacks, and how the
 * interface mask holds them back. Input is injected into the engine, and Frame polls it before
 * running UserControl, the order that lets a report appear in the same frame. The callbacks append
 * short strings to a shared list, which the tests compare frame by frame. The last test reads
 * touches through the static TouchUtility instead.
 */
#include "flow/user_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/touch_utility.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "support/engine_fixture.h"

namespace {

using platform::Vec2;

// Reports as "start@x", "move@x", ... (x of the position).
class UserInputTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The left half of the screen is "interface".
        In().SetUIHitTest([](Vec2 p) { return p.x < 100; });
        input =
            std::make_unique<game::UserInput>(Rec("start"), Rec("move"), Rec("stay"), Rec("end"));
    }
    static platform::Input& In() { return platform::Engine::Get().GetInput(); }
    game::UserInput::Callback Rec(const char* what) {
        // The x is cut to an integer, so a press at 300.5 is recorded as 300.
        return [this, what](Vec2 p) {
            reports.push_back(std::string(what) + "@" + std::to_string(int(p.x)));
        };
    }
    // One frame: poll the engine's input, then the user input.
    std::vector<std::string> Frame(bool mask) {
        // Clearing first means the returned list holds this frame's reports alone.
        reports.clear();
        In().Poll();
        input->UserControl(mask);
        return reports;
    }
    std::unique_ptr<game::UserInput> input;
    std::vector<std::string> reports;
};

using R = std::vector<std::string>;

TEST_F(UserInputTest, TouchPathReportsFingerZeroByPhase) {
    In().InjectTouchDown(0, {200, 50});
    EXPECT_EQ(Frame(true), R{"start@200"});
    EXPECT_EQ(Frame(true), R{"stay@200"});
    In().InjectTouchMove(0, {220, 50});
    EXPECT_EQ(Frame(true), R{"move@220"});
    // Finger 0 did not move in this frame, so it reports stay even though finger 1 goes down and
    // moves.
    In().InjectTouchDown(1, {300, 50});  // a second finger is never reported
    In().InjectTouchMove(1, {310, 50});
    EXPECT_EQ(Frame(true), R{"stay@220"});
    In().InjectTouchUp(0, {220, 50});
    EXPECT_EQ(Frame(true), R{"end@220"});
}

TEST_F(UserInputTest, CanceledTouchReportsNothing) {
    In().InjectTouchDown(0, {200, 50});
    Frame(true);
    In().InjectTouchCancel(0);
    // A cancel is not an end: the stroke stops without a final report.
    EXPECT_EQ(Frame(true), R{});
}

TEST_F(UserInputTest, MaskedFingerOverInterface) {
    In().InjectTouchDown(0, {50, 50});
    EXPECT_EQ(Frame(true), R{});  // starts on a button
    In().InjectTouchMove(0, {60, 50});
    EXPECT_EQ(Frame(true), R{});
    In().InjectTouchMove(0, {70, 50});
    EXPECT_EQ(Frame(false), R{"move@70"});  // unmasked: reported wherever it is
}

// A press reports start and, in the same frame, a second event chosen by the distance from the
// previous mouse position: 0.5 still counts as stationary, 1 counts as a move.
TEST_F(UserInputTest, MousePressReportsStartThenMoveOrStationary) {
    struct Case {
        Vec2 before, press;
        R expected;
    } cases[] = {
        {{300, 300}, {300, 300}, {"start@300", "stay@300"}},
        {{300, 300}, {300.5f, 300}, {"start@300", "stay@300"}},
        {{300, 300}, {301, 300}, {"start@301", "move@301"}},
        {{300, 300}, {340, 300}, {"start@340", "move@340"}},
    };
    for (auto& c : cases) {
        In().Clear();
        // The cases share one UserInput, so a moving flag left set would swallow the next start.
        input->moving = false;
        In().InjectMouseMove(c.before);
        Frame(true);
        In().InjectMouseButton(0, true, c.press);
        EXPECT_EQ(Frame(true), c.expected) << c.press.x;
        In().InjectMouseButton(0, false, c.press);
        EXPECT_EQ(Frame(true), R{"end@" + std::to_string(int(c.press.x))});
    }
}

TEST_F(UserInputTest, MaskedMouseReleaseKeepsMoving) {
    In().InjectMouseMove({300, 300});
    Frame(true);
    In().InjectMouseButton(0, true, {300, 300});
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(Frame(true), (R{"start@300", "stay@300"}));
    In().InjectMouseMove({50, 300});
    EXPECT_EQ(Frame(false), R{"move@50"});
    In().InjectMouseButton(0, false, {50, 300});
    EXPECT_EQ(Frame(true), R{});  // released over the interface: not reported
    // The masked release leaves the flag set, so the next press continues the old stroke; the jump
    // from x 50 to 300 makes it a move.
    EXPECT_TRUE(input->moving);
    In().InjectMouseButton(0, true, {300, 300});
    EXPECT_EQ(Frame(true), R{"move@300"});  // no second start
}

TEST_F(UserInputTest, MissingCallbacksAreSkipped) {
    game::UserInput three(Rec("start"), Rec("move"), Rec("end"));
    In().InjectMouseMove({300, 300});
    // Frame drives the fixture's own input object, so this one is polled and run by hand.
    In().Poll();
    three.UserControl(true);
    In().InjectMouseButton(0, true, {300, 300});
    reports.clear();
    In().Poll();
    three.UserControl(true);
    EXPECT_EQ(reports, R{"start@300"});  // no stationary callback
}

TEST_F(UserInputTest, TouchUtilityReadsTheEngine) {
    EXPECT_TRUE(game::TouchUtility::Enabled());
    In().InjectTouchDown(3, {40, 40});
    In().Poll();
    ASSERT_EQ(game::TouchUtility::TouchCount(), 1);
    // GetTouch takes an index into the current touches while TouchedUI takes a finger id, which is
    // why 0 and 3 name the same touch here.
    EXPECT_EQ(game::TouchUtility::GetTouch(0).fingerId, 3);
    EXPECT_TRUE(game::TouchUtility::TouchedUI(3));
    game::TouchUtility::SetEnabled(false);
    EXPECT_FALSE(game::TouchUtility::Enabled());
    // The enabled flag outlives a single object, so the process reset has to restore it to true.
    platform::ResetProcessForTests();
    EXPECT_TRUE(game::TouchUtility::Enabled());
}

}  // namespace
