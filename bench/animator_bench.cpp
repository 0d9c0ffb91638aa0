// The shop's characters animating: four figures of 20 bones each, walking (every bone
// keyed) and cross-fading to a turn and back every half second; the animation step alone.
// Goals: under 50 us per step for the four on one core (Release), and no heap allocation
// once running (the "allocs/step" counter must read 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/process.h"

namespace {
std::atomic<long> gAllocs{0};
}

// Counts every allocation of the process, to show the animation step makes none.
void* operator new(std::size_t n) {
    gAllocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace platform;
using namespace platform::anim;

constexpr int kFigures = 4;
constexpr int kBones = 20;

std::string BoneName(int i) {
    return "Bone" + std::to_string(i);
}

std::shared_ptr<AnimatorController> MakeController() {
    auto walk = std::make_shared<AnimationClip>("Walk", true);
    auto turn = std::make_shared<AnimationClip>("Turn");
    for (int b = 0; b < kBones; ++b) {
        float swing = 10.f + b;
        walk->Rotate(BoneName(b), {{0, {swing, 0, 0}}, {0.5f, {-swing, 0, 0}}, {1, {swing, 0, 0}}});
        turn->Rotate(BoneName(b), {{0, {0, 0, 0}}, {0.4f, {0, 30, 5}}, {0.8f, {0, 60, 0}}});
    }
    walk->Move(BoneName(0), {{0, {0, 1, 0}},
                             {0.25f, {0, 1.04f, 0}},
                             {0.5f, {0, 1, 0}},
                             {0.75f, {0, 1.04f, 0}},
                             {1, {0, 1, 0}}});
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Turn", ParameterType::Trigger);
    c->AddParameter("Walk", ParameterType::Trigger);
    c->AddState("Walk", walk).AddTransition("Turn").When("Turn").Fade(0.2f);
    c->AddState("Turn", turn).AddTransition("Walk").When("Walk").Fade(0.2f);
    return c;
}

void BM_AnimatorStep(benchmark::State& state) {
    ResetProcessForTests();
    Engine::Get().SetFixedFrameTime(1.f / 60.f);
    auto controller = MakeController();
    Animator* figures[kFigures];
    for (int f = 0; f < kFigures; ++f) {
        Node* root = Node::Create("Figure" + std::to_string(f));
        Node* parent = root;
        for (int b = 0; b < kBones; ++b)  // a chain with side branches, as a rig nests
            parent = Node::Create(BoneName(b), b % 4 == 3 ? root : parent);
        figures[f] = root->AddComponent<Animator>();
        figures[f]->controller = controller;
    }
    for (int i = 0; i < 60; ++i) Engine::Get().Step();  // bound, and past the first fades

    int frame = 0;
    long allocsBefore = gAllocs.load();
    for (auto _ : state) {
        if (++frame % 30 == 0)
            for (Animator* a : figures) a->SetTrigger((frame / 30) % 2 ? "Turn" : "Walk");
        // The animation step alone, as the engine runs it each frame.
        for (Animator* a : figures) a->Advance(1.f / 60.f);
    }
    state.counters["allocs/step"] = benchmark::Counter(
        static_cast<double>(gAllocs.load() - allocsBefore) / static_cast<double>(frame));
    ResetProcessForTests();
}
BENCHMARK(BM_AnimatorStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
