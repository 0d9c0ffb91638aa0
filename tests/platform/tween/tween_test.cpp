/*
 * Tests the tween calls as game code uses them: make a tween, chain its settings, step the engine
 * and look at the node. Steps last a sixtieth of a second, so durations turn directly into frame
 * numbers, such as 0.5 s into frame 30. Values in mid-flight are compared with a tolerance, while
 * the end of a tween is mostly compared exactly, because it must land on its target without
 * rounding drift. The fixture supplies one fresh node for each test.
 */
#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/node.h"

namespace {

using namespace platform;
namespace tw = platform::tween;

// The frame at which a callback ran (frame counts start at 1 with the first Step).
uint64_t Frame() {
    return GetTime().frameCount;
}

// Compares each axis on its own, so a failure names the axis that is off.
void ExpectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TweenTest : public testsupport::EngineTest {
  protected:
    Node* node = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        node = Node::Create("n");
    }
};

TEST_F(TweenTest, DefaultEaseIsOutQuadAndTheEndIsExact) {
    const Vec3 end(0.3f, -1.7f, 2.1f);
    int completions = 0;
    uint64_t doneAt = 0;
    tw::DoMove(node, end, 0.5f).OnComplete([&] {
        ++completions;
        doneAt = Frame();
    });
    Step(15);  // half the time: ease-out quadratic is three quarters of the way
    ExpectVec(node->Position(), end * 0.75f);
    Step(15);
    // The tween completes in the very frame in which its time is used up: 0.5 s times 60 is frame
    // 30.
    EXPECT_EQ(doneAt, 30u);
    EXPECT_EQ(node->Position(), end);
    // Steps on past the end to show that completion is reported once and not in each later frame.
    Step(5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tw::ActiveTweenCount(), 0);
}

TEST_F(TweenTest, RotationsTakeTheShortWayAcross180) {
    // Yaw 170 -> -170 is 20 degrees through 180; the long way would pass 0 (forward +z).
    struct Case {
        const char* name;
        // Builds the tween when called, after the loop has reset the node, so each case starts
        // from yaw 170.
        std::function<tw::Tween(Node*)> make;
    };
    const Case cases[] = {
        {"DoRotate euler", [](Node* n) { return tw::DoRotate(n, Vec3(0, -170, 0), 1); }},
        {"DoRotate quat",
         [](Node* n) {
             return tw::DoRotate(n, EulerToQuat({0, -170, 0}), 1);
         }},
        {"DoLocalRotate", [](Node* n) { return tw::DoLocalRotate(n, Vec3(0, -170, 0), 1); }},
        {"DoLocalEulerRotate",
         [](Node* n) { return tw::DoLocalEulerRotate(n, Vec3(0, -170, 0), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->SetLocalEulerAngles({0, 170, 0});
        c.make(node).SetEase(tw::Ease::Linear);
        Step(30);
        // Half of the 20 degrees from 170 leads to yaw 180, where forward is -z.
        ExpectVec(node->Forward(), {0, 0, -1}, 1e-3f);
        Step(30);
        // Compared as an angle difference, because the same yaw may be read back as 190 or as
        // -170.
        EXPECT_NEAR(DeltaAngle(node->LocalEulerAngles().y, -170), 0, 1e-3f);
        EXPECT_EQ(tw::ActiveTweenCount(), 0);
    }
}

TEST_F(TweenTest, EulerRotateTurnsEachAngleItsShortestWay) {
    node->SetLocalEulerAngles({0, 350, 0});
    tw::DoLocalEulerRotate(node, {0, 10, 30}, 1).SetEase(tw::Ease::Linear);
    Step(30);
    Vec3 e = node->LocalEulerAngles();
    EXPECT_NEAR(DeltaAngle(e.y, 0), 0, 1e-3f);  // 350 -> 10 over 0, not back over 180
    EXPECT_NEAR(e.z, 15, 1e-3f);
    Step(30);
    // Relative: exactly the given turn, so a full spin is possible.
    node->SetLocalEulerAngles({0, 0, 0});
    // Without SetRelative a target of 360 would be the same angle as 0, and the shortest way there
    // is no turn at all.
    tw::DoLocalEulerRotate(node, {0, 360, 0}, 1).SetRelative().SetEase(tw::Ease::Linear);
    // 15 of 60 frames are a quarter of the 360 degrees, so 90; 30 more frames make it 270.
    Step(15);
    EXPECT_NEAR(node->LocalEulerAngles().y, 90, 1e-2f);
    Step(30);
    EXPECT_NEAR(DeltaAngle(node->LocalEulerAngles().y, 270), 0, 1e-2f);
}

TEST_F(TweenTest, SequenceAppendJoinIntervalAndDelays) {
    Node* other = Node::Create("other");
    std::vector<std::string> log;
    auto mark = [&](std::string what) {
        // Keeps its own copy of the label but refers to the shared log, and reads the frame number
        // when the callback runs, not when it is made.
        return [&log, what] { log.push_back(what + "@" + std::to_string(Frame())); };
    };
    tw::Sequence seq = tw::NewSequence();
    // Timeline in frames: the sequence's delay lasts to 30, A and B run to 60, the interval to 75,
    // C's delay to 90 and C itself to 120.
    seq.Append(tw::DoMove(node, {1, 0, 0}, 0.5f).OnComplete(mark("A")))
        .Join(tw::DoScale(other, 2, 0.5f).OnComplete(mark("B")))
        .AppendInterval(0.25f)
        .Append(tw::DoMove(node, {1, 2, 0}, 0.5f).SetDelay(0.25f).OnComplete(mark("C")))
        .AppendCallback(mark("cb"))
        .SetDelay(0.5f)
        .OnComplete(mark("seq"));
    // 0.5 s for A and B together, 0.25 s interval, then 0.25 s delay and 0.5 s run for C. The
    // sequence's own delay is not part of its duration.
    EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);

    Step(30);  // the sequence's own delay
    ExpectVec(node->Position(), {0, 0, 0});
    Step(30);  // A and B run together
    EXPECT_EQ(node->Position(), Vec3(1, 0, 0));
    EXPECT_EQ(other->LocalScale(), Vec3(2));
    Step(29);  // interval, then C's delay: nothing moves before 1.5 s
    EXPECT_EQ(node->Position(), Vec3(1, 0, 0));
    // Now at frame 105, halfway through C. The default ease is then at three quarters, and 0.75 of
    // 2 units is 1.5.
    Step(16);  // half of C, which started from where A ended
    ExpectVec(node->Position(), {1, 1.5f, 0});
    Step(15);
    EXPECT_EQ(node->Position(), Vec3(1, 2, 0));
    // Within one frame the order counts too: joined members complete in the order they were added,
    // then the appended callback runs, and the sequence reports last.
    EXPECT_EQ(log, (std::vector<std::string>{"A@60", "B@60", "C@120", "cb@120", "seq@120"}));
    EXPECT_FALSE(seq.IsPlaying());
}

TEST_F(TweenTest, SequenceInsertPrependAndLoops) {
    std::vector<uint64_t> calls;
    tw::Sequence seq = tw::NewSequence();
    // Inserted times are measured from the start as it stands at that moment, and the later
    // PrependInterval shifts them all by 0.25 s. The callback moves from 0.25 to 0.5 s, and the
    // tween from 0.5 to 0.75 s, ending at 1.0 s.
    seq.Insert(0.5f, tw::DoValue(0.f, 1.f, 0.25f, [](float) {}))
        .InsertCallback(0.25f, [&] { calls.push_back(Frame()); })
        .PrependInterval(0.25f)
        .SetLoops(2);
    // Duration covers one pass, although two loops are set.
    EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
    int completed = 0;
    seq.OnComplete([&] { ++completed; });
    Step(120);
    EXPECT_EQ(calls, (std::vector<uint64_t>{30, 90}));  // at 0.5 s in each loop
    // OnComplete belongs to the sequence as a whole, so it runs after the last loop and not after
    // each one.
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, NestedSequenceAndRestartLoopsReplayTheirMembers) {
    tw::Sequence inner = tw::NewSequence();
    inner.Append(tw::DoLocalMoveX(node, 1, 0.5f).SetEase(tw::Ease::Linear));
    tw::Sequence outer = tw::NewSequence();
    // Inner counts as a single member of 0.5 s, so y starts when x has finished.
    outer.Append(inner)
        .Append(tw::DoLocalMoveY(node, 1, 0.5f).SetEase(tw::Ease::Linear))
        .SetLoops(2);
    EXPECT_FLOAT_EQ(outer.Duration(), 1.f);
    Step(45);  // 0.75 s: x done, y half way
    ExpectVec(node->LocalPosition(), {1, 0.5f, 0});
    // Frame 75 lies 0.25 s into the second pass, so x is again halfway. Y is back at 0 although
    // its member has not begun again, so the restart must rewind all members and not just the
    // first.
    Step(30);  // 1.25 s: the second loop replays from the first start
    ExpectVec(node->LocalPosition(), {0.5f, 0, 0});  // all members back at their start
    Step(45);
    EXPECT_EQ(node->LocalPosition(), Vec3(1, 1, 0));
    EXPECT_FALSE(outer.IsPlaying());
    // The handle of the nested sequence ends together with the outer one.
    EXPECT_FALSE(inner.IsPlaying());
}

TEST_F(TweenTest, SpeedBasedDurationIsMeasuredWhenTheTweenStarts) {
    // SetSpeedBased turns the 30 from seconds into units per second.
    tw::Tween t = tw::DoMove(node, {3, 0, 0}, 30).SetSpeedBased();
    EXPECT_EQ(t.Duration(), 0);     // unknown until it starts
    node->SetPosition({-3, 0, 0});  // moved before the first step: 6 units
    uint64_t doneAt = 0;
    t.OnComplete([&] { doneAt = Frame(); });
    Step();
    // From -3 to 3 are 6 units, and 6 / 30 gives 0.2 s. Measuring from the position at creation
    // would have given 0.1 s.
    EXPECT_FLOAT_EQ(t.Duration(), 0.2f);
    Step(20);
    // 0.2 s are 12 frames, and the frame that measures the distance is already the first of them.
    EXPECT_EQ(doneAt, 12u);
    EXPECT_EQ(node->Position(), Vec3(3, 0, 0));
}

TEST_F(TweenTest, KillWithOrWithoutComplete) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        // Both rounds share the node, so the scale is reset before the next tween takes its start
        // value from it.
        node->SetLocalScale(Vec3(1));
        int completions = 0;
        tw::Tween t = tw::DoScale(node, 3, 1).OnComplete([&] { ++completions; });
        Step(10);
        Vec3 mid = node->LocalScale();
        // Kill(false) leaves the value where it is and runs no completion. Kill(true) jumps to the
        // end value and completes once, before the call returns.
        t.Kill(complete);
        EXPECT_FALSE(t.IsPlaying());
        EXPECT_EQ(completions, complete ? 1 : 0);
        EXPECT_EQ(node->LocalScale(), complete ? Vec3(3) : mid);
        // Long enough for the tween to have finished had it still been alive, so a late write or a
        // second completion would show.
        Step(60);
        EXPECT_EQ(completions, complete ? 1 : 0);
        EXPECT_EQ(node->LocalScale(), complete ? Vec3(3) : mid);
    }
}

TEST_F(TweenTest, CompleteBeforeTheFirstStepLandsOnTheEnd) {
    int completions = 0;
    tw::DoLocalMove(node, {0, -20, 0}, 0.5f).SetDelay(1).OnComplete([&] { ++completions; });
    // Completing skips the remaining delay as well as the run, and works on a tween that has not
    // taken its start value yet. The result is the number of tweens completed.
    EXPECT_EQ(tw::CompleteTweens(node), 1);
    EXPECT_EQ(node->LocalPosition(), Vec3(0, -20, 0));
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillTweensReachesEverythingOnTheNodeOnly) {
    Node* other = Node::Create("other");
    struct Group : Component {
        float alpha = 1;
    };
    Group* group = node->AddComponent<Group>();
    std::vector<std::string> done;
    tw::DoScale(node, 1.15f, 0.3f).OnComplete([&] { done.push_back("scale"); });
    tw::NewSequence().Append(tw::DoMove(node, {1, 1, 1}, 0.3f)).OnComplete([&] {
        done.push_back("seq");
    });
    tw::DoFade([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 0, 0.3f)
        .SetTarget(group)
        .OnComplete([&] { done.push_back("fade"); });
    tw::DoMove(other, {5, 0, 0}, 0.3f);
    Step(2);
    // The scale, the sequence, found through its member's target, and the fade, found through a
    // component of the node.
    EXPECT_EQ(tw::TweenCount(node), 3);
    EXPECT_EQ(tw::CompleteTweens(node), 3);
    // Completions run inside CompleteTweens, in the order in which the tweens were made.
    EXPECT_EQ(done, (std::vector<std::string>{"scale", "seq", "fade"}));
    EXPECT_EQ(node->LocalScale(), Vec3(1.15f));
    EXPECT_EQ(group->alpha, 0);
    EXPECT_EQ(tw::TweenCount(node), 0);
    EXPECT_EQ(tw::TweenCount(other), 1);
    // The fade is reached through its own target as well.
    tw::DoFade([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 1, 0.3f)
        .SetTarget(group);
    EXPECT_EQ(tw::KillTweens(group), 1);
}

TEST_F(TweenTest, HandlesAreWeakAndSurviveSlotReuse) {
    tw::Tween old = tw::DoValue(0.f, 1.f, 0.f, [](float) {});
    Step();  // completes, slot recycled
    EXPECT_FALSE(old.IsPlaying());
    float value = 0;
    // Made right after a slot was freed, so it may take over the slot that the old handle still
    // refers to.
    tw::Tween fresh = tw::DoValue(0.f, 1.f, 1.f, [&](float v) { value = v; });
    old.Kill();
    // Calls through a stale handle are ignored but still return something to chain on, so callers
    // need not test the handle first.
    old.SetDelay(5).OnComplete([] { FAIL() << "stale handle reached a new tween"; });
    EXPECT_TRUE(fresh.IsPlaying());
    Step(60);
    EXPECT_EQ(value, 1);
    // A handle that never had a tween behaves the same way, even for Kill with completion.
    tw::Tween empty;
    empty.SetEase(tw::Ease::Linear).Kill(true);
    EXPECT_FALSE(empty.IsPlaying());
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
    float a = -1, b = -1;
    tw::DoValue(0.f, 1.f, 0.5f, [&](float v) { a = v; }).SetEase(tw::Ease::Linear).SetLoops(3);
    tw::DoValue(0.f, 1.f, 0.5f, [&](float v) { b = v; })
        .SetEase(tw::Ease::Linear)
        .SetLoops(2, tw::LoopType::Yoyo);
    // 0.6 s is 0.1 s into the second loop, a fifth of its length. The restarting tween is at 0.2
    // and the yoyo, on its way back, at 0.8.
    Step(36);  // 0.6 s
    EXPECT_NEAR(a, 0.2f, 1e-4f);
    EXPECT_NEAR(b, 0.8f, 1e-4f);
    Step(24);  // 1.0 s: the yoyo is back at its start
    EXPECT_EQ(b, 0);
    Step(30);
    // Three loops of 0.5 s end at frame 90, and a restarting tween stops on its end value.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(tw::ActiveTweenCount(), 0);
}

TEST_F(TweenTest, UnscaledTweensRunWhileTheGameIsPaused) {
    GetTime().timeScale = 0;
    Node* ui = Node::Create("ui");
    tw::DoMoveX(node, 1, 0.5f);
    // SetUpdate(true) makes the tween follow unscaled time, so a time scale of 0 does not hold it.
    tw::DoLocalMoveY(ui, 1, 0.5f).SetUpdate(true);
    Step(30);
    EXPECT_EQ(node->Position().x, 0);
    EXPECT_EQ(ui->LocalPosition(), Vec3(0, 1, 0));
}

TEST_F(TweenTest, AxisMovesLeaveTheOtherAxesToOthers) {
    tw::DoMoveX(node, 2, 0.5f);
    // Runs together with the x move on the same node. If either tween wrote the whole position, it
    // would undo the other's axis.
    tw::DoMoveZ(node, 10, 0.5f);
    Step(30);
    EXPECT_EQ(node->Position(), Vec3(2, 0, 10));
    // Relative to where the axis moves ended: 2 - 0.3 gives 1.7 on x, while z stays at 10.
    tw::DoMove(node, {-0.3f, 0, 0}, 2).SetRelative();
    Step(120);
    ExpectVec(node->Position(), {1.7f, 0, 10});
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndEndsWhereItStarted) {
    auto run = [&](uint64_t seed) {
        // Seeded before the shake is made, because the shake draws on this shared generator and
        // each run must begin at the same point of it.
        GetRandom().Seed(seed);
        node->SetLocalPosition({1, 2, 3});
        std::vector<Vec3> path;
        tw::DoShakePosition(node, 0.5f, 0.1f, 10, 90, true).OnUpdate([&] {
            path.push_back(node->LocalPosition());
        });
        Step(30);
        EXPECT_EQ(node->LocalPosition(), Vec3(1, 2, 3));
        return path;
    };
    std::vector<Vec3> path = run(7);
    // 0.5 s give one entry for each of the 30 frames.
    ASSERT_EQ(path.size(), 30u);
    float largest = 0;
    for (const Vec3& p : path) largest = std::max(largest, glm::length(p - Vec3(1, 2, 3)));
    // The lower bound matters as well, since a shake that moved nothing would pass the upper one.
    EXPECT_GT(largest, 0.02f);
    EXPECT_LE(largest, 0.1f + 1e-5f);
    EXPECT_EQ(run(7), path);  // the same seed shakes the same way
    EXPECT_NE(run(8), path);
}

TEST_F(TweenTest, BadInputIsLoggedAndHarmless) {
    ScopedLogCapture logs;
    // Without a node the call logs and returns an empty handle, on which the chained OnComplete
    // has no effect.
    tw::Tween none = tw::DoMove(nullptr, {1, 1, 1}, 1).OnComplete([] { FAIL(); });
    EXPECT_FALSE(none.IsPlaying());
    EXPECT_TRUE(logs.Contains("DoMove without a node"));

    tw::Tween started = tw::DoScale(node, 2, 1);
    Step();
    // A tween that has started is refused, so the sequence stays empty with a duration of 0. The
    // tween itself runs on by itself and reaches scale 2 below.
    tw::Sequence seq = tw::NewSequence().Append(started);
    EXPECT_TRUE(logs.Contains("already playing cannot join"));
    EXPECT_EQ(seq.Duration(), 0);

    tw::DoValue(0.f, 1.f, -1.f, [](float) {});
    EXPECT_TRUE(logs.Contains("ends at once"));
    Step(60);
    EXPECT_EQ(node->LocalScale(), Vec3(2));
}

}  // namespace
