// One Engine::Step of a busy scene: 1,000 nodes whose component has Update and LateUpdate
// hooks, plus 200 running tweens. Goal: under 100 us per step on one core (Release).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/process.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_system.h"

namespace {

using namespace platform;
namespace tw = platform::tween;

// Touches a little state in both hooks, as a typical game component does.
class Spinner : public Component {
  public:
    float angle = 0;
    float seen = 0;
    void Update() override { angle += 90 * GetTime().deltaTime; }
    void LateUpdate() override { seen = angle; }
};

constexpr int kNodes = 1000;
constexpr int kTweens = 200;

void BuildScene(bool withComponents) {
    ResetProcessForTests();
    Engine::Get().SetFixedFrameTime(1.f / 60.f);
    for (int i = 0; i < kNodes; ++i) {
        Node* n = Node::Create("node" + std::to_string(i));
        n->SetLocalPosition({static_cast<float>(i % 40), static_cast<float>(i / 40), 0});
        if (withComponents) n->AddComponent<Spinner>();
        if (i >= kTweens) continue;
        // A mix of what the game runs: moves, turns, scales; forever, so none ends mid-run.
        switch (i % 4) {
            case 0:
                tw::DoMove(n, {0, 5, 1}, 0.5f).SetLoops(-1, tw::LoopType::Yoyo);
                break;
            case 1:
                tw::DoLocalMove(n, {2, 0, 0}, 0.7f).SetRelative().SetLoops(-1, tw::LoopType::Yoyo);
                break;
            case 2:
                tw::DoRotate(n, Vec3(0, 180, 30), 0.6f).SetLoops(-1, tw::LoopType::Yoyo);
                break;
            case 3:
                tw::DoScale(n, 1.15f, 0.3f)
                    .SetEase(tw::Ease::OutBack)
                    .SetLoops(-1, tw::LoopType::Yoyo);
                break;
        }
    }
    Engine::Get().Step();  // first-frame hooks and tween starts out of the way
}

void BM_EngineStep(benchmark::State& state) {
    BuildScene(true);
    Engine& engine = Engine::Get();
    for (auto _ : state) engine.Step();
    state.counters["tweens"] = tw::ActiveTweenCount();
    state.counters["components"] = static_cast<double>(engine.LiveComponentCount());
    ResetProcessForTests();
}
BENCHMARK(BM_EngineStep)->Unit(benchmark::kMicrosecond);

// The tween share of the step alone.
void BM_TweenStep(benchmark::State& state) {
    BuildScene(false);
    tw::TweenSystem& tweens = tw::Tweens();
    for (auto _ : state) tweens.TweenStep();
    state.counters["tweens"] = tw::ActiveTweenCount();
    ResetProcessForTests();
}
BENCHMARK(BM_TweenStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
