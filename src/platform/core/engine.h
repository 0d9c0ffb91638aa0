#pragma once
// The engine: one process-wide instance that owns the scenes, the component lists, the
// routine scheduler, time, random, input and the pluggable systems (physics, tweens,
// rendering). Engine::Step runs one frame:
//   1 input poll            2 physics + contact hooks   3 first-frame hooks (Start)
//   4 Update                5 routines (next frame / seconds), due delayed calls
//   6 tweens, then animators 7 LateUpdate               8 render (skipped headless)
//   9 end-of-frame routines 10 destruction of nodes destroyed during the frame
// then a requested scene load replaces the active scene.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/core/routine.h"

namespace platform {

class Component;
class Input;
class Backend;

// A subsystem that takes part in the frame (physics worlds, tweens, renderer, ...).
// Systems are created on first use through Engine::GetSystem<T>() and live until Reset.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void PhysicsStep(float dt) {}      // step 2
    virtual void TweenStep() {}                // step 6
    // Step 6, after every system's TweenStep: animators pose their nodes after the updates,
    // routines and tweens that set their parameters, and before LateUpdate reads the pose.
    virtual void AnimateStep() {}
    virtual void Render() {}                   // step 8
    virtual void OnNodeDestroyed(Node& node) {}  // step 10, before the node is freed
    virtual void OnSceneUnloaded() {}
};

struct Time {
    float deltaTime = 0;          // scaled frame time of this frame
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    double time = 0;              // scaled seconds since start
    double unscaledTime = 0;
    uint64_t frameCount = 0;
};

class Random {
public:
    void Seed(uint64_t seed) { gen.seed(seed); }
    int Range(int min, int max);          // [min, max); min when max <= min
    float Range(float min, float max);    // [min, max], both ends included
    float Value() { return Range(0.f, 1.f); }
    std::mt19937_64& Generator() { return gen; }

private:
    std::mt19937_64 gen{12345};
};

using SceneBuilder = std::function<void()>;

// Scene builders and templates create nodes inside a BuildScope: components' Awake and
// OnEnable run when the outermost scope closes, after the builder set their fields
// (as a loaded scene's objects are awake only once fully read).
class BuildScope {
public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

class Engine {
public:
    static Engine& Get();
    // Tests only: destroys every object and system and starts a fresh engine.
    static void Reset();

    void Step();
    // Headless and tests: fixed frame time (default 1/60 s). Zero: measure real time.
    void SetFixedFrameTime(float seconds) { fixedFrameTime = seconds; }
    float FixedFrameTime() const { return fixedFrameTime; }

    Time& GetTime() { return time; }
    Random& GetRandom() { return random; }
    Input& GetInput();
    Vec2 ScreenSize() const { return screenSize; }
    void SetScreenSize(Vec2 size) { screenSize = size; }

    void SetBackend(Backend* b) { backend = b; }
    Backend* GetBackend() const { return backend; }
    bool QuitRequested() const { return quitRequested; }
    void RequestQuit() { quitRequested = true; }
    // Off: step 8 neither renders nor presents, while everything else runs as usual. Tests
    // that picture a few frames of a long run simulate the frames between this way.
    void SetDrawing(bool on) { drawing = on; }
    bool Drawing() const { return drawing; }

    // --- scenes ---
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    // Replaces the active scene at the end of this frame (or at once before the first Step).
    void LoadScene(const std::string& name);
    // Builds a scene now, for tests and start-up.
    void LoadSceneNow(const std::string& name);
    const std::string& ActiveSceneName() const { return activeScene; }
    const std::vector<std::unique_ptr<Node>>& SceneRoots() const { return roots; }
    const std::vector<std::unique_ptr<Node>>& SurvivorRoots() const { return survivors; }

    // --- systems ---
    template <class T>
    T& GetSystem() {
        auto key = std::type_index(typeid(T));
        auto it = systemIndex.find(key);
        if (it != systemIndex.end()) return static_cast<T&>(*systems[it->second]);
        systems.push_back(std::make_unique<T>());
        systemIndex[key] = systems.size() - 1;
        return static_cast<T&>(*systems.back());
    }
    template <class T>
    T* FindSystem() {
        auto it = systemIndex.find(std::type_index(typeid(T)));
        return it == systemIndex.end() ? nullptr : static_cast<T*>(systems[it->second].get());
    }

    // --- scheduler (used by the routine awaiters and Component) ---
    void ScheduleNextFrame(std::shared_ptr<RoutineState> s, coro::coroutine_handle<> h);
    void ScheduleWait(std::shared_ptr<RoutineState> s, coro::coroutine_handle<> h, float seconds,
                      bool realtime);
    void ScheduleEndOfFrame(std::shared_ptr<RoutineState> s, coro::coroutine_handle<> h);
    void ScheduleUntil(std::shared_ptr<RoutineState> s, coro::coroutine_handle<> h,
                       std::function<bool()> condition);
    void ScheduleInvoke(uint64_t ownerId, std::string name, float delay, std::function<void()> fn);
    void CancelInvokes(uint64_t ownerId, const std::string* name);
    bool HasInvoke(uint64_t ownerId, const std::string& name) const;

    // Counts for tests and benchmarks.
    size_t LiveComponentCount() const;
    bool InStep() const { return inStep; }
    int CurrentStepPhase() const { return phase; }

private:
    friend class Node;
    friend class Component;
    friend class BuildScope;
    friend void Destroy(Node*);
    friend void Destroy(Component*);
    Engine();
    ~Engine();

    struct Waiting {
        std::shared_ptr<RoutineState> state;
        coro::coroutine_handle<> handle;
        uint64_t frame;
        double due = -1;  // < 0: next frame
        bool realtime = false;
        std::function<bool()> condition;
    };
    struct DelayedCall {
        uint64_t ownerId;
        std::string name;
        double due;
        uint64_t frame;
        std::function<void()> fn;
        bool cancelled = false;
    };

    void AddRoot(std::unique_ptr<Node> node);
    std::vector<std::unique_ptr<Node>>& RootListOf(Node* root);
    void Register(Component* c);
    void Refresh(Component* c);  // Awake / OnEnable / OnDisable as the state demands
    void RefreshTree(Node* n);
    void QueueStart(Component* c);
    void DestroyNow(Node* node);
    void DestroyComponentNow(Component* c);
    void KillOwned(Component* c);
    void RunStarts();
    void RunRoutines();
    void RunEndOfFrame();
    void RunDestruction();
    void DoSceneLoad(const std::string& name);
    void UnloadScene();
    void Resume(Waiting& w);
    void TearDown();
    void AdvanceTime();

    Time time;
    Random random;
    std::unique_ptr<Input> input;
    Vec2 screenSize{720, 1280};
    Backend* backend = nullptr;
    bool quitRequested = false;
    float fixedFrameTime = 1.f / 60.f;
    std::chrono::steady_clock::time_point lastClock{};

    std::map<std::string, SceneBuilder> sceneBuilders;
    std::string activeScene;
    std::optional<std::string> pendingScene;
    std::vector<std::unique_ptr<Node>> roots;
    std::vector<std::unique_ptr<Node>> survivors;

    std::vector<Component*> components;  // creation order; nulls compacted at step 10
    std::vector<Component*> startQueue;
    std::vector<Component*> deferred;    // waiting for the BuildScope to close
    std::vector<Ref<Node>> destroyNodes;
    std::vector<Ref<Component>> destroyComponents;
    int buildDepth = 0;

    std::vector<Waiting> waits;  // step 5: next frame, seconds, conditions
    std::vector<Waiting> endOfFrame;
    std::vector<DelayedCall> delayed;

    std::vector<std::unique_ptr<EngineSystem>> systems;
    std::map<std::type_index, size_t> systemIndex;
    bool inStep = false;
    bool drawing = true;
    int phase = 0;
};

// Short-hands for the common singletons.
inline Time& GetTime() { return Engine::Get().GetTime(); }
inline Random& GetRandom() { return Engine::Get().GetRandom(); }

}  // namespace platform
