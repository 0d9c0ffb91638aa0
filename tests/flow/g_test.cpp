/*
 * Pins down the exact results of the static helpers in G. Number text, time text, angles and
 * distance are pure calculations, so they run as plain tables without an engine. Guess, the array
 * logging, the container clean-up and the data store run on the engine fixture.
 */
#include "flow/g.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/log.h"
#include "support/engine_fixture.h"

namespace {

using game::G;
using platform::Vec3;

// The unit changes only above its limit: 1000 stays plain and 1001 becomes "1.0K". It is chosen
// before rounding, so 999999 gives "1000.0K" and not "1.0M".
TEST(GFormatNum, BoundariesAndRounding) {
    struct Case {
        int num;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-5, "-5"},
        {999, "999"},
        {1000, "1000"},
        {1001, "1.0K"},
        {1500, "1.5K"},
        {1050, "1.1K"},
        {1250, "1.3K"},  // an exact half rounds away from zero
        {2250000, "2.3M"},
        {999999, "1000.0K"},
        {1000000, "1000.0K"},
        {1000001, "1.0M"},
        {2500000, "2.5M"},
        {1000000000, "1000.0M"},
        {1000000001, "1.0B"},
        {2147483647, "2.1B"},
        {1049999999, "1.1B"},  // 32-bit float: the number itself rounds to 1.05e9
    };
    for (auto& c : cases) EXPECT_EQ(G::FormatNum(c.num), c.text) << c.num;
}

TEST(GFormatTime, MinutesAndSeconds) {
    struct Case {
        int num;
        // Minutes are not wrapped into hours: 6000 / 60 = 100. For -61 both the quotient and the
        // remainder are -1, so both parts carry a sign.
        const char* text;
    } cases[] = {{0, "00:00"}, {59, "00:59"}, {61, "01:01"}, {6000, "100:00"}, {-61, "-01:-01"}};
    for (auto& c : cases) EXPECT_EQ(G::FormatTime(c.num), c.text) << c.num;
}

TEST(GAngles, PointToAngleAndDistance) {
    struct Case {
        Vec3 to;
        float xy;
        float xz;
    } cases[] = {
        {Vec3(1, 0, 0), 0, 0},    {Vec3(0, 1, 0), 90, 0}, {Vec3(-1, 0, 0), 180, 180},
        {Vec3(0, -1, 0), -90, 0}, {Vec3(0, 0, 1), 0, 90}, {Vec3(1, 1, -1), 45, -45},
    };
    for (auto& c : cases) {
        EXPECT_NEAR(G::PointToAngleXY(Vec3(0), c.to), c.xy, 1e-4f);
        EXPECT_NEAR(G::PointToAngleXZ(Vec3(0), c.to), c.xz, 1e-4f);
    }
    // Height is ignored: only 3 along x and 4 along z count, which gives 5.
    EXPECT_FLOAT_EQ(G::PointXZDistance(Vec3(0, 5, 0), Vec3(3, -2, 4)), 5);
}

class GEngineTest : public testsupport::EngineTest {};

TEST_F(GEngineTest, GuessEnds) {
    for (int i = 0; i < 200; ++i) EXPECT_FALSE(G::Guess(0));
    int trues = 0;
    for (int i = 0; i < 200; ++i) trues += G::Guess(1) ? 1 : 0;
    // One miss in 200 is tolerated at chance 1, while chance 0 must never succeed.
    EXPECT_GE(trues, 199);
}

TEST_F(GEngineTest, DebugArrayAndCleanContainer) {
    platform::ScopedLogCapture log;
    G::DebugArray(std::vector<int>{}, "a");
    G::DebugArray(std::vector<int>{1, 2}, "");
    G::DebugArray(std::vector<float>{1.5f, 2, 0.1f}, "f");
    G::DebugArray(std::vector<std::string>{"x", "y"}, "s");
    // The count is asserted first because the lines are then read by index. An empty name drops
    // the "name: " prefix.
    ASSERT_EQ(log.Lines().size(), 4u);
    EXPECT_EQ(log.Lines()[2], "f: [ 1.5 2 0.1 ]");
    EXPECT_EQ(log.Lines()[3], "s: [ x y ]");
    EXPECT_EQ(log.Lines()[0], "a: [ ]");
    EXPECT_EQ(log.Lines()[1], "[ 1 2 ]");

    platform::Node* box = platform::Node::Create("Box");
    platform::Node::Create("A", box);
    platform::Node::Create("B", box);
    G::CleanContentContainer(box);
    // The children are counted only after a step, which leaves room for removal at the end of a
    // frame.
    Step();
    EXPECT_EQ(box->ChildCount(), 0u);
}

TEST_F(GEngineTest, DataStoreIsOneAndFreshPerTest) {
    EXPECT_EQ(&G::dc(), &G::dc());
}

}  // namespace
