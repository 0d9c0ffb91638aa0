/*
 * Tests how tweens fit into the engine's frame: when they advance, what happens to them when their
 * node or scene goes away, and what they cost while running. Most tests step the whole engine and
 * then compare callback counts, positions and the number of active tweens. The allocation test
 * instead calls the tween system directly, with the global operator new replaced by a counting
 * one. The counter and its flag are plain globals shared by the operators and that test.
 */
#include "platform/tween/tween_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine_fixture.h"
#include "platform/core/component.h"
#include "platform/core/node.h"

// Counts heap allocations while gCounting is set (this test executable only).
namespace {
bool gCounting = false;
size_t gAllocations = 0;
}  // namespace

// gcc's optimiser sees malloc inside operator new and free inside operator delete and warns
// about a mismatch that is exactly the replacement it is looking at.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (gCounting) ++gAllocations;
    // malloc(0) may return null, which would be taken for exhausted memory here, so a request for
    // zero bytes asks for one.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    // Forwards to the single-object form, which does the counting, so an array allocation is
    // counted once.
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (gCounting) ++gAllocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
// The deletes must all end in free, because every replaced new gets its memory from malloc.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using namespace platform;
namespace tw = platform::tween;

class TweenSystemTest : public testsupport::EngineTest {};

// Writes U and L into the shared log, so a test can see where tween callbacks fall between Update
// and LateUpdate. The log must be set before the first step, as both methods use it unchecked.
struct Recorder : Component {
    std::vector<std::string>* log = nullptr;
    std::function<void()> onFirstUpdate;
    bool destroyInLateUpdate = false;
    void Update() override {
        log->push_back("U");
        // The exchange empties the member before the call, so the function runs in the first
        // Update only.
        if (onFirstUpdate) std::exchange(onFirstUpdate, nullptr)();
    }
    void LateUpdate() override {
        log->push_back("L");
        if (destroyInLateUpdate) Destroy(GetNode());
    }
};

TEST_F(TweenSystemTest, CallbacksRunInStepSixAndTweensStartInTheFirstStepSixAfterTheyWereMade) {
    std::vector<std::string> log;
    Node* n = Node::Create("n");
    auto* rec = n->AddComponent<Recorder>();
    rec->log = &log;
    // Both start at -1, a value neither tween produces, so -1 means that the setter has not run
    // yet.
    float first = -1, second = -1;
    rec->onFirstUpdate = [&] {
        // Made in Update: advances in this frame's step 6.
        tw::DoValue(0.f, 1.f, 2 / 60.f, [&](float v) { first = v; })
            .SetEase(tw::Ease::Linear)
            .OnComplete([&] {
                log.push_back("C" + std::to_string(Engine::Get().CurrentStepPhase()));
                // Made in a tween callback: starts in the next frame.
                tw::DoValue(5.f, 6.f, 1.f, [&](float v) { second = v; });
            });
    };
    Step();
    // One frame of a two-frame linear tween gives 0.5, so the tween already moved in the frame
    // whose Update made it.
    EXPECT_NEAR(first, 0.5f, 1e-4f);
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"U", "L", "U", "C6", "L"}));
    EXPECT_EQ(second, -1);
    Step();
    EXPECT_GT(second, 5);
}

TEST_F(TweenSystemTest, TweensOfADestroyedNodeStopWithoutTouchingIt) {
    Node* doomed = Node::Create("doomed");
    Node* child = Node::Create("child", doomed);
    Node* keeper = Node::Create("keeper");
    struct Group : Component {
        float alpha = 1;
    };
    Group* group = child->AddComponent<Group>();
    int calls = 0;
    // Shared by OnUpdate and OnComplete, so an unchanged count later proves that neither of them
    // ran.
    auto count = [&calls] { ++calls; };
    tw::DoMove(doomed, {1, 0, 0}, 1).OnUpdate(count).OnComplete(count);
    tw::DoScale(child, 2, 1).OnUpdate(count).OnComplete(count);
    // A fade knows just its two lambdas, so SetTarget is what ties it to the component, and
    // through it to the node. Without that tie its setter would go on writing to a destroyed
    // component.
    tw::DoFade([group] { return group->alpha; },
               [group, &calls](float a) {
                   group->alpha = a;
                   ++calls;
               },
               0, 1)
        .SetTarget(group)
        .OnComplete(count);
    tw::NewSequence()
        .Append(tw::DoMove(keeper, {0, 1, 0}, 1))
        .Join(tw::DoLocalMove(child, {0, 0, 1}, 1))
        .OnUpdate(count)
        .OnComplete(count);
    Step(10);
    // Move, scale, fade and the sequence make four; the two members of the sequence are not
    // counted on their own.
    ASSERT_EQ(tw::ActiveTweenCount(), 4);
    Vec3 keeperAt = keeper->Position();
    int before = calls;
    Destroy(doomed);  // only the root is marked until step 10; its child's tweens must stop too
    Step();
    EXPECT_EQ(calls, before);
    EXPECT_EQ(tw::ActiveTweenCount(), 0);
    Step(60);
    EXPECT_EQ(calls, before);
    EXPECT_EQ(keeper->Position(), keeperAt);  // the sequence died as a whole
}

TEST_F(TweenSystemTest, DestructionAfterStepSixKillsAtStepTen) {
    std::vector<std::string> log;
    Node* n = Node::Create("n");
    auto* rec = n->AddComponent<Recorder>();
    rec->log = &log;
    int completions = 0;
    tw::DoMove(n, {1, 0, 0}, 1).OnComplete([&] { ++completions; });
    Step(5);
    // LateUpdate comes after the tween step, so this frame's tweens have already advanced when the
    // node is destroyed. The count must still be zero when the same Step returns.
    rec->destroyInLateUpdate = true;
    Step();
    EXPECT_EQ(tw::ActiveTweenCount(), 0);
    Step(60);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenSystemTest, SceneUnloadKeepsTweensOfSurvivorsAndTargetlessValues) {
    Engine& engine = Engine::Get();
    engine.RegisterScene("A", [] {
        Node::Create("a");
        Node::Create("keep")->DontDestroyOnLoad();
    });
    engine.RegisterScene("B", [] {});
    engine.LoadSceneNow("A");
    Node* a = FindNode("a");
    Node* keep = FindNode("keep");
    ASSERT_TRUE(a && keep);
    float value = 0;
    tw::DoMove(a, {1, 1, 1}, 1);
    tw::DoMove(keep, {2, 0, 0}, 1);
    tw::DoValue(0.f, 1.f, 1, [&](float v) { value = v; });
    Step();
    engine.LoadSceneNow("B");
    // The tween on the unloaded node is gone. The one on the surviving node and the value tween
    // without a target remain.
    EXPECT_EQ(tw::ActiveTweenCount(), 2);
    Step(60);
    EXPECT_EQ(keep->Position(), Vec3(2, 0, 0));
    EXPECT_EQ(value, 1);
}

TEST_F(TweenSystemTest, RunningTweensDoNotAllocateAndSlotsAreReused) {
    // Endless loops keep these tweens from finishing, so the measured stretch covers running
    // tweens and not their creation or end.
    for (int i = 0; i < 200; ++i) {
        Node* n = Node::Create("n" + std::to_string(i));
        tw::DoMove(n, {1, 2, 3}, 0.5f).SetLoops(-1, tw::LoopType::Yoyo);
    }
    Node* cam = Node::Create("camera");
    tw::DoShakePosition(cam, 0.3f, 0.1f, 3, 50).SetLoops(-1);
    tw::NewSequence()
        .Append(tw::DoRotate(cam, Vec3(0, 90, 0), 0.5f))
        .Join(tw::DoScale(cam, 2, 0.5f))
        .AppendCallback([] {})
        .SetLoops(-1);
    // Lets every tween start first, so that whatever is allocated on starting stays out of the
    // count.
    Step(3);
    tw::TweenSystem& tweens = tw::Tweens();
    gAllocations = 0;
    gCounting = true;
    // Calls the tween step alone, as a full Step would also count allocations made by the rest of
    // the engine.
    for (int i = 0; i < 120; ++i) tweens.TweenStep();
    // Switched off before the check, so that allocations made by the test framework are not
    // counted.
    gCounting = false;
    EXPECT_EQ(gAllocations, 0u);

    // Short tweens made and finished over and over recycle the same slots.
    size_t pool = tweens.PoolSize();
    for (int round = 0; round < 50; ++round) {
        // A zero-length tween finishes in the next Step. The 50 rounds make 500 tweens but have
        // just 10 alive at a time, so the pool may grow by 10 at most if slots are reused.
        for (int i = 0; i < 10; ++i) tw::DoValue(0.f, 1.f, 0.f, [](float) {});
        Step();
    }
    EXPECT_LE(tweens.PoolSize(), pool + 10);
}

}  // namespace
