#include "platform/core/engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine_fixture.h"
#include "platform/core/backend.h"
#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/input/input.h"
#include "platform/tween/tween.h"

using namespace platform;

namespace {

std::vector<std::string> gRecord;

// Stands in for physics, tweens and the renderer so their steps show in the record.
struct RecordingSystem : EngineSystem {
    void PhysicsStep(float) override { gRecord.push_back("physics"); }
    void TweenStep() override { gRecord.push_back("tween"); }
    void Render() override { gRecord.push_back("render"); }
};

struct GraphicsBackend : Backend {
    bool PollEvents(Input&) override { return true; }
    Vec2 DrawableSize() const override { return {720, 1280}; }
    bool HasGraphics() const override { return true; }
};

struct Probe : Component {
    void Awake() override { gRecord.push_back("awake"); }
    void OnEnable() override { gRecord.push_back("enable"); }
    void OnDisable() override { gRecord.push_back("disable"); }
    void Start() override {
        gRecord.push_back("start");
        StartRoutine(Loop());
        Invoke("Delayed", 0, [] { gRecord.push_back("invoke"); });
        // Ends during frame 2's tween step (it starts in frame 1's).
        tween::DoValue(0.f, 1.f, 1.5f / 60.f, [](float) {}).OnComplete([] { gRecord.push_back("tweencb"); });
    }
    void Update() override {
        gRecord.push_back("update");
        if (GetTime().frameCount == 3) Destroy(GetNode());
    }
    void LateUpdate() override { gRecord.push_back("late"); }
    void OnDestroy() override { gRecord.push_back("destroy"); }
    Routine Loop() {
        for (;;) {
            co_await NextFrame();
            gRecord.push_back("routine");
            co_await EndOfFrame();
            gRecord.push_back("eof");
        }
    }
};

class EngineStepTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        gRecord.clear();
    }
};

TEST_F(EngineStepTest, HooksRoutinesAndSystemsRunInFrameOrder) {
    GraphicsBackend backend;
    Engine& e = Engine::Get();
    e.SetBackend(&backend);
    e.GetSystem<RecordingSystem>();
    e.GetInput().SetUIHitTest([](Vec2) {
        gRecord.push_back("input");
        return false;
    });
    Node::Create("probe")->AddComponent<Probe>();
    Step(3);
    e.SetBackend(nullptr);

    std::vector<std::string> expected = {
        "awake", "enable",
        // frame 1
        "input", "physics", "start", "update", "tween", "late", "render",
        // frame 2
        "input", "physics", "update", "routine", "invoke", "tween", "tweencb", "late", "render", "eof",
        // frame 3: destroyed in its update, gone at the end of the frame
        "input", "physics", "update", "routine", "tween", "late", "render", "eof", "disable",
        "destroy"};
    EXPECT_EQ(gRecord, expected);
}

struct Waiter : Component {
    std::vector<uint64_t> resumedAt;
    bool* alive = nullptr;
    struct Flag {
        bool* f;
        ~Flag() {
            if (f) *f = false;
        }
    };
    void Start() override { StartRoutine(Run()); }
    Routine Child() {
        co_await Wait(0.1f);
        resumedAt.push_back(GetTime().frameCount);
    }
    Routine Run() {
        Flag flag{alive};
        co_await Wait(0.5f);
        resumedAt.push_back(GetTime().frameCount);
        co_await Child();
        resumedAt.push_back(GetTime().frameCount);
        co_await Wait(100);
    }
};

TEST_F(EngineStepTest, WaitsResumeOnTheExpectedFrame) {
    auto* w = Node::Create("w")->AddComponent<Waiter>();
    Step(60);
    // Started on frame 1: 0.5 s at 1/60 s is frame 31, then 6 more frames for 0.1 s, and the
    // parent resumes in the same step the awaited routine ends.
    EXPECT_EQ(w->resumedAt, (std::vector<uint64_t>{31, 37, 37}));
}

TEST_F(EngineStepTest, RoutineDiesWithItsComponent) {
    bool alive = true;
    Node* n = Node::Create("w");
    auto* w = n->AddComponent<Waiter>();
    w->alive = &alive;
    Step(10);
    EXPECT_TRUE(alive);
    Destroy(n);
    Step(1);
    EXPECT_FALSE(alive);  // the frame was freed: its locals were destroyed
    Step(40);             // and nothing resumes into the freed component
}

TEST_F(EngineStepTest, TimeScaleSlowsScaledWaitsOnly) {
    Engine::Get().GetTime().timeScale = 0.5f;
    auto* w = Node::Create("w")->AddComponent<Waiter>();
    Step(70);
    ASSERT_FALSE(w->resumedAt.empty());
    EXPECT_EQ(w->resumedAt[0], 61u);
}

struct Counter : Component {
    int updates = 0, lates = 0, starts = 0;
    void Start() override { ++starts; }
    void Update() override { ++updates; }
    void LateUpdate() override { ++lates; }
};

struct Spawner : Component {
    Counter* spawned = nullptr;
    void Update() override {
        if (!spawned) spawned = GetNode()->AddComponent<Counter>();
    }
};

TEST_F(EngineStepTest, ComponentCreatedDuringAFrameStartsNextFrame) {
    auto* s = Node::Create("s")->AddComponent<Spawner>();
    Step(1);
    ASSERT_NE(s->spawned, nullptr);
    EXPECT_EQ(s->spawned->starts, 0);
    EXPECT_EQ(s->spawned->lates, 0);  // no late update before its first-frame hook
    Step(1);
    EXPECT_EQ(s->spawned->starts, 1);
    EXPECT_EQ(s->spawned->updates, 1);
    EXPECT_EQ(s->spawned->lates, 1);
}

TEST_F(EngineStepTest, InactiveNodesGetNoHooksButRoutinesRun) {
    Node* n = Node::Create("n");
    auto* c = n->AddComponent<Counter>();
    auto* w = n->AddComponent<Waiter>();
    Step(2);
    n->SetActive(false);
    Step(40);
    EXPECT_EQ(c->updates, 2);
    EXPECT_FALSE(w->resumedAt.empty());  // routines keep running on an inactive node
}

TEST_F(EngineStepTest, DelayedCallsFireByNameAndCancel) {
    auto* c = Node::Create("n")->AddComponent<Counter>();
    int fired = 0;
    c->Invoke("A", 0.25f, [&] { ++fired; });
    c->Invoke("B", 0.25f, [&] { fired += 10; });
    EXPECT_TRUE(c->IsInvoking("B"));
    c->CancelInvoke("B");
    Step(14);
    EXPECT_EQ(fired, 0);
    Step(1);  // 15 frames = 0.25 s
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(c->IsInvoking("A"));
}

}  // namespace

namespace {

// The machine stalled for 2 s between two frames (real clock): the game moves on by at
// most 0.1 s, so nothing it times (a tween, a wait, the physics) jumps ahead.
TEST_F(EngineStepTest, AStallOfTwoSecondsAdvancesTheGameByATenthOfASecond) {
    auto& engine = platform::Engine::Get();
    engine.SetFixedFrameTime(0);
    engine.Step();
    const float before = engine.GetTime().time;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    engine.Step();
    EXPECT_FLOAT_EQ(engine.GetTime().unscaledDeltaTime, 0.1f);
    EXPECT_FLOAT_EQ(engine.GetTime().time - before, 0.1f);
}

}  // namespace
