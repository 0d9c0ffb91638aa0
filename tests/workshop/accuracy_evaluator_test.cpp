// Scoring a turned profile against a pattern: the two forward passes, range limits,
// unmatched lengths, and profiles that run backwards after an undercut.
#include "workshop/accuracy_evaluator.h"

#include <gtest/gtest.h>

#include <vector>

#include "lathe/turning_controller.h"
#include "platform/core/node.h"
#include "support/engine_fixture.h"
#include "workshop/pattern_shape.h"
#include "workshop/play_system.h"

namespace {

using game::AccuracyEvaluator;
using platform::Vec2;
using Line = std::vector<Vec2>;

Line Shifted(Line l, float dy) {
    for (Vec2& p : l) p.y += dy;
    return l;
}

TEST(AccuracyEvaluatorTest, TwoPassCases) {
    const Line five{{0, 1}, {1, 2}, {2, 1.5f}, {3, 3}, {4, 2}};
    struct Case {
        const char* name;
        Line src, dst;
        float expected;
    } cases[] = {
        // The end points of each lie on the other's range limits: (3 + 3) / 10.
        {"identical five points", five, five, 0.6f},
        // Three interior points a side at 0.9 each.
        {"one unit higher", five, Shifted(five, 1), 6 * 0.9f / 10},
        {"every point on a range limit", {{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}, 0},
        // The workpiece's points beyond the pattern count but add nothing: its two inner
        // points and all five of the pattern's score 1, over 4 + 5 points.
        {"longer workpiece", {{-4, 1}, {1, 1}, {3, 1}, {8, 1}}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}},
         7 / 9.f},
        // Deviations beyond the scale score below zero.
        {"far off", {{0, 0}, {1, 0}, {2, 0}}, {{0, 20}, {1, 20}, {2, 20}}, 2 * (1 - 2.f) / 6},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AccuracyEvaluator::CalculateAccuracy(c.src, c.dst, 10), c.expected, 1e-5f)
            << c.name;
}

TEST(AccuracyEvaluatorTest, AStepIsScoredByItsOuterEnd) {
    // A shoulder straight down at x = 2 (two points at one x) against a pattern point there.
    const Line src{{0, 3}, {2, 3}, {2, 1}, {4, 1}};
    const Line dst{{0, 3}, {2, 3}, {4, 3}};
    // Pass 1: (2, 3) and (2, 1) against the flat 3: 1 and 0.8. Pass 2: (2, 3) against the
    // step's outer end 3: 1.
    EXPECT_NEAR(AccuracyEvaluator::CalculateAccuracy(src, dst, 10), (1 + 0.8f + 1) / 7, 1e-5f);
}

TEST(AccuracyEvaluatorTest, AnUndercutProfileIsScoredByItsOutline) {
    // Left to x = 6, back under an overhang to x = 3 (a cavity towards the axis), then on.
    const Line undercut{{0, 4}, {6, 4}, {6, 3}, {3, 3}, {3, 1}, {8, 1}, {10, 4}};
    // Seen from the side, the outline keeps the overhang's radius up to x = 6.
    const Line outline = AccuracyEvaluator::OuterOutline(undercut);
    const Line expected{{0, 4}, {3, 4}, {6, 4}, {6, 1}, {8, 1}, {10, 4}};
    ASSERT_EQ(outline.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(outline[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(outline[i].y, expected[i].y) << i;
    }
    const Line pattern{{0, 4}, {2, 4}, {4, 4}, {5, 4}, {7, 1}, {8, 1}, {9, 2.5f}, {10, 4}};
    const float score = AccuracyEvaluator::CalculateAccuracy(undercut, pattern, 10);
    EXPECT_FLOAT_EQ(score, AccuracyEvaluator::CalculateAccuracy(expected, pattern, 10));
    EXPECT_GT(score, 0.5f);
    EXPECT_LE(score, 1.f);
}

TEST(AccuracyEvaluatorTest, TheOutlineOfAForwardProfileIsTheProfile) {
    const Line forward{{0, 2}, {1, 2}, {1, 1}, {3, 1.5f}};
    EXPECT_EQ(AccuracyEvaluator::OuterOutline(forward), forward);
}

TEST(AccuracyEvaluatorTest, OutlineOfAnOverhangThatSlopes) {
    // Back under a sloping overhang: between vertex x values the outer segment holds.
    const Line undercut{{0, 2}, {4, 4}, {4, 2}, {2, 1}, {6, 1}};
    const Line outline = AccuracyEvaluator::OuterOutline(undercut);
    const Line expected{{0, 2}, {2, 3}, {4, 4}, {4, 1}, {6, 1}};
    ASSERT_EQ(outline.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(outline[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(outline[i].y, expected[i].y) << i;
    }
}

// The no-argument form reads the workshop's workpiece and the current pattern.
class WorkshopAccuracyTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform::BuildScope scope;
        platform::Node* wood = platform::Node::Create("Workpiece");
        controller = wood->AddComponent<game::TurningController>();
        controller->width = 20;
        controller->height = 6;
        auto* system = platform::Node::Create("PlaySystem")->AddComponent<game::PlaySystem>();
        system->targetGo = wood;
        system->SetEnabled(false);  // no level start: the test sets the pattern itself
    }
    game::TurningController* controller = nullptr;
};

TEST_F(WorkshopAccuracyTest, BlankAgainstPatternNoPatternAndCutThrough) {
    Step();
    EXPECT_EQ(AccuracyEvaluator::CalculateAccuracy(), 0.f);  // no pattern

    auto pattern = std::make_shared<game::PatternShape>();
    pattern->points = {{0, 1}, {0.25f, 1}, {0.5f, 1}, {0.75f, 1}, {1, 1}};
    pattern->scale = {20, 5};
    pattern->offset = {-10, 0};
    game::PatternShape::SetCurrent(pattern);
    // The blank's two corners lie on the pattern's ends; three interior points 1 unit off.
    EXPECT_NEAR(AccuracyEvaluator::CalculateAccuracy(), 3 * 0.9f / 7, 1e-5f);

    controller->polygon.reset();  // cut through
    EXPECT_EQ(AccuracyEvaluator::CalculateAccuracy(), 0.f);
}

}  // namespace
