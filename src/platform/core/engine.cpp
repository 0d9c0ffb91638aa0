/*
 * Runs the game one frame at a time and owns the scenes, the component lists and the waiting
 * routines. Step fixes the order: time and input, physics, Start, Update, routines, tweens and
 * animation, LateUpdate, drawing, end-of-frame waits, destruction, and last a requested scene
 * change. Refresh is the one place that fires Awake, OnEnable and OnDisable, whatever caused the
 * change. Hooks may create, disable or destroy things while a list is being walked, so lists are
 * walked by index or moved out first, and destroyed components leave null entries until the
 * frame's end.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <functional>

#include "platform/core/backend.h"
#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/input/input.h"

namespace platform {
namespace {
Engine* gEngine = nullptr;
// Frame-time sums drift in floating point; a wait that is due within this is due.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

// ---------------------------------------------------------------- random

int Random::Range(int min, int max) {
    // max is exclusive: Range(0, 3) gives 0, 1 or 2. An empty or reversed range gives min, because
    // the distribution requires min <= max - 1.
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(gen);
}

float Random::Range(float min, float max) {
    // Both ends reachable: scale a 32-bit draw by its largest value.
    uint32_t r = static_cast<uint32_t>(gen() >> 32);
    double t = static_cast<double>(r) / 4294967295.0;
    // A reversed range works too: Range(2, 1) with t = 0.25 gives 1.75.
    return static_cast<float>(min + (static_cast<double>(max) - min) * t);
}

// ---------------------------------------------------------------- build scope

BuildScope::BuildScope() { ++Engine::Get().buildDepth; }

// Only the outermost scope flushes: closing an inner one at depth 2 leaves 1 and returns. The list
// is moved out and each flag cleared before Refresh, so a component can be queued again meanwhile.
// Null entries are components destroyed while they waited.
BuildScope::~BuildScope() {
    Engine& e = Engine::Get();
    if (--e.buildDepth > 0) return;
    while (!e.deferred.empty()) {
        auto list = std::move(e.deferred);
        e.deferred.clear();
        for (Component* c : list) {
            if (!c) continue;
            c->deferredQueued = false;
            e.Refresh(c);
        }
    }
}

// ---------------------------------------------------------------- lifetime

Engine& Engine::Get() {
    if (!gEngine) gEngine = new Engine();
    return *gEngine;
}

// Teardown runs while the old engine is still the current one, so hooks that call Get reach it.
// The next Get afterwards creates a fresh engine.
void Engine::Reset() {
    if (!gEngine) return;
    gEngine->TearDown();
    Engine* old = gEngine;
    gEngine = nullptr;
    delete old;
}

Engine::Engine() : input(std::make_unique<Input>()) {}

Engine::~Engine() = default;

// Unlike UnloadScene this also destroys the survivors. The nodes are gathered as Refs first
// because destroying one changes the lists and may take others with it.
void Engine::TearDown() {
    std::vector<Ref<Node>> all;
    for (auto& r : roots) all.emplace_back(r.get());
    for (auto& r : survivors) all.emplace_back(r.get());
    for (auto& n : all)
        if (n) DestroyNow(n.Get());
    for (auto& s : systems) s->OnSceneUnloaded();
    waits.clear();
    endOfFrame.clear();
    delayed.clear();
}

Input& Engine::GetInput() { return *input; }

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
    sceneBuilders[name] = std::move(builder);
}

bool Engine::HasScene(const std::string& name) const { return sceneBuilders.count(name) > 0; }

void Engine::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log("Scene not found: " + name);
        return;
    }
    // During a step the change waits for its end, as the frame's loops are still walking the old
    // scene. A second request in the same frame replaces the first.
    if (inStep)
        pendingScene = name;
    else
        DoSceneLoad(name);
}

void Engine::LoadSceneNow(const std::string& name) {
    if (!HasScene(name)) {
        Log("Scene not found: " + name);
        return;
    }
    // Does not wait for the end of a step: the old scene's nodes and components are already gone
    // when this returns.
    DoSceneLoad(name);
}

void Engine::UnloadScene() {
    std::vector<Ref<Node>> old;
    for (auto& r : roots) old.emplace_back(r.get());
    for (auto& n : old)
        if (n) DestroyNow(n.Get());
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->OnSceneUnloaded();
}

// The old scene is gone and activeScene holds the new name before the builder runs. The scope
// holds back Awake and OnEnable until the whole scene stands, so those hooks can find nodes built
// later than their own.
void Engine::DoSceneLoad(const std::string& name) {
    UnloadScene();
    activeScene = name;
    // A copy, so that registering the same name again during the build does not replace the
    // function being run.
    SceneBuilder builder = sceneBuilders[name];
    BuildScope scope;
    builder();
}

void Engine::AddRoot(std::unique_ptr<Node> node) { roots.push_back(std::move(node)); }

// A node found in neither list still yields roots, so callers must pass a real root.
std::vector<std::unique_ptr<Node>>& Engine::RootListOf(Node* root) {
    for (auto& s : survivors)
        if (s.get() == root) return survivors;
    return roots;
}

// ---------------------------------------------------------------- components

void Engine::Register(Component* c) { components.push_back(c); }

// Brings a component in line with its node and flags, firing just the hooks that the difference
// calls for; with no difference it does nothing. Awake needs only an active node, while OnEnable
// also needs the component enabled: a disabled one on an active node wakes but stays not live.
// Inside a build scope it is only queued, once.
void Engine::Refresh(Component* c) {
    if (buildDepth > 0) {
        if (!c->deferredQueued) {
            c->deferredQueued = true;
            deferred.push_back(c);
        }
        return;
    }
    Node* n = c->node;
    if (n->activeInHierarchy && !c->dying && !c->awoken) {
        c->awoken = true;
        c->Awake();
    }
    // Worked out after Awake, which may have disabled the component or its node. live is set
    // before each hook, so a Refresh from inside the hook does not fire it twice.
    bool want = n->activeInHierarchy && !c->dying && c->enabled;
    if (want && !c->live) {
        c->live = true;
        c->OnEnable();
        if (!c->started) QueueStart(c);
    } else if (!want && c->live) {
        c->live = false;
        c->OnDisable();
    }
}

void Engine::RefreshTree(Node* n) {
    // Components may add or destroy siblings while reacting: walk by index.
    Ref<Node> keep(n);
    // keep turns false when a hook deletes the node, and is tested before n is touched.
    for (size_t i = 0; keep && i < n->components.size(); ++i) Refresh(n->components[i].get());
    for (size_t i = 0; keep && i < n->children.size(); ++i) RefreshTree(n->children[i].get());
}

void Engine::QueueStart(Component* c) {
    if (c->startQueued) return;
    c->startQueued = true;
    startQueue.push_back(c);
}

void Engine::RunStarts() {
    // A Start that enables other components appends them here, and they start in this same pass.
    for (size_t i = 0; i < startQueue.size(); ++i) {
        Component* c = startQueue[i];
        if (!c) continue;
        c->startQueued = false;
        // A component disabled before its turn drops out unstarted; its next OnEnable queues it
        // again.
        if (c->started || !c->live) continue;
        c->started = true;
        c->Start();
    }
    startQueue.clear();
}

size_t Engine::LiveComponentCount() const {
    return std::count_if(components.begin(), components.end(), [](Component* c) { return c && c->live; });
}

// ---------------------------------------------------------------- destruction

void Destroy(Node* node) {
    // Only marks and queues: the node stays usable until phase 10 of the step. The flag makes
    // repeated calls harmless.
    if (!node || node->destroying) return;
    node->destroying = true;
    Engine::Get().destroyNodes.emplace_back(node);
}

void Destroy(Component* component) {
    if (!component || component->destroying) return;
    component->destroying = true;
    Engine::Get().destroyComponents.emplace_back(component);
}

void Engine::KillOwned(Component* c) {
    // Taken out of the component first, so the loop does not depend on a list that an Abort might
    // change.
    auto routinesCopy = std::move(c->routines);
    c->routines.clear();
    for (auto& s : routinesCopy) s->Abort();
    CancelInvokes(c->Id(), nullptr);
}

// Parents come before their children, so the first entry is the node itself; DestroyNow relies on
// that.
static void Collect(Node* n, std::vector<Node*>& out) {
    out.push_back(n);
    for (size_t i = 0; i < n->ChildCount(); ++i) Collect(n->GetChild(i), out);
}

// Works in passes over the whole subtree: mark everything dying, fire OnDisable, then OnDestroy,
// then tell the systems, and only then free memory. So each hook still finds the rest of the tree
// in place, and no OnDestroy precedes a sibling's OnDisable. Hooks can delete nodes themselves,
// which is why every pass tests its Refs.
void Engine::DestroyNow(Node* node) {
    std::vector<Node*> tree;
    Collect(node, tree);
    std::vector<Ref<Node>> refs(tree.begin(), tree.end());
    for (Node* n : tree) {
        n->destroying = true;
        for (auto& c : n->components) c->dying = true;
        ++Node::structureVersion;
    }
    for (auto& r : refs)
        if (r)
            for (size_t i = 0; i < r->components.size(); ++i) Refresh(r->components[i].get());
    for (auto& r : refs)
        if (r)
            for (size_t i = 0; i < r->components.size(); ++i) {
                Component* c = r->components[i].get();
                // A component that never woke gets no OnDestroy, but its routines and delayed
                // calls still end.
                if (c->awoken) c->OnDestroy();
                KillOwned(c);
            }
    for (auto& r : refs)
        if (r)
            for (size_t i = 0; i < systems.size(); ++i) systems[i]->OnNodeDestroyed(*r);
    // One pass over each list for the whole tree: a pass per component made unloading a
    // scene (thousands of components against thousands) the bulk of a level change.
    std::vector<Component*> gone;
    // Collected after the hooks have run, since they may have added or removed components.
    for (auto& r : refs) {
        if (!r) continue;
        for (auto& c : r->components) gone.push_back(c.get());
    }
    std::sort(gone.begin(), gone.end(), std::less<Component*>());
    auto isGone = [&gone](Component* c) {
        return c && std::binary_search(gone.begin(), gone.end(), c, std::less<Component*>());
    };
    // Entries become null and are not erased: Step may be walking components by index, and closing
    // the gap would make it skip the next one.
    for (auto* list : {&components, &startQueue, &deferred})
        std::replace_if(list->begin(), list->end(), isGone, static_cast<Component*>(nullptr));
    if (!refs[0]) return;
    // Detach hands over ownership from the parent or root list, so the reset deletes the node with
    // its subtree.
    std::unique_ptr<Node> owned = node->Detach();
    owned.reset();
}

void Engine::DestroyComponentNow(Component* c) {
    c->dying = true;
    ++Node::structureVersion;
    Refresh(c);
    if (c->awoken) c->OnDestroy();
    KillOwned(c);
    std::replace(components.begin(), components.end(), c, static_cast<Component*>(nullptr));
    std::replace(startQueue.begin(), startQueue.end(), c, static_cast<Component*>(nullptr));
    std::replace(deferred.begin(), deferred.end(), c, static_cast<Component*>(nullptr));
    // Read while c is alive, because the erase below deletes it.
    Node* n = c->node;
    auto it = std::find_if(n->components.begin(), n->components.end(),
                           [c](auto& p) { return p.get() == c; });
    if (it != n->components.end()) n->components.erase(it);
    ++Node::structureVersion;
}

// Index loops, because OnDestroy may call Destroy and lengthen the queues. A node queued by a
// component's hook goes in this same run; a component queued while nodes are being destroyed waits
// for the next step. A Ref already empty was destroyed along with something else.
void Engine::RunDestruction() {
    for (size_t i = 0; i < destroyComponents.size(); ++i)
        if (Component* c = destroyComponents[i].Get()) DestroyComponentNow(c);
    destroyComponents.clear();
    for (size_t i = 0; i < destroyNodes.size(); ++i)
        if (Node* n = destroyNodes[i].Get()) DestroyNow(n);
    destroyNodes.clear();
    // The null entries are squeezed out here, once the step's loops over components have ended.
    components.erase(std::remove(components.begin(), components.end(), nullptr), components.end());
}

// ---------------------------------------------------------------- scheduler

void Engine::ScheduleNextFrame(std::shared_ptr<RoutineState> s, coro::coroutine_handle<> h) {
    if (!s) {
        Log("A routine waited without being started by a component");
        return;
    }
    // The frame number keeps the wait from coming due in the frame that made it.
    waits.push_back({std::move(s), h, time.frameCount});
}

void Engine::ScheduleWait(std::shared_ptr<RoutineState> s, coro::coroutine_handle<> h,
                          float seconds, bool realtime) {
    if (!s) {
        Log("A routine waited without being started by a component");
        return;
    }
    Waiting w{std::move(s), h, time.frameCount};
    w.realtime = realtime;
    // Scaled waits follow time.time, so they stand still while timeScale is 0; realtime ones go
    // on. Negative seconds count as 0, which means the next frame.
    w.due = (realtime ? time.unscaledTime : time.time) + std::max(0.f, seconds);
    waits.push_back(std::move(w));
}

void Engine::ScheduleEndOfFrame(std::shared_ptr<RoutineState> s, coro::coroutine_handle<> h) {
    if (!s) {
        Log("A routine waited without being started by a component");
        return;
    }
    endOfFrame.push_back({std::move(s), h, time.frameCount});
}

void Engine::ScheduleUntil(std::shared_ptr<RoutineState> s, coro::coroutine_handle<> h,
                           std::function<bool()> condition) {
    if (!s) {
        Log("A routine waited without being started by a component");
        return;
    }
    Waiting w{std::move(s), h, time.frameCount};
    // First asked in the next frame, then once a frame until it returns true.
    w.condition = std::move(condition);
    waits.push_back(std::move(w));
}

void Engine::ScheduleInvoke(uint64_t ownerId, std::string name, float delay, std::function<void()> fn) {
    // Delay runs on scaled time. Even a delay of 0 set in frame 7 fires in frame 8 at the
    // earliest.
    delayed.push_back({ownerId, std::move(name), time.time + std::max(0.f, delay), time.frameCount,
                       std::move(fn)});
}

// Only marks the entries, since a delayed call may cancel others while RunRoutines walks the list.
// A null name cancels everything the owner has.
void Engine::CancelInvokes(uint64_t ownerId, const std::string* name) {
    for (auto& d : delayed)
        if (d.ownerId == ownerId && (!name || d.name == *name)) d.cancelled = true;
}

bool Engine::HasInvoke(uint64_t ownerId, const std::string& name) const {
    for (auto& d : delayed)
        if (!d.cancelled && d.ownerId == ownerId && d.name == name) return true;
    return false;
}

void Engine::Resume(Waiting& w) {
    // Holds the state for the length of the run. If the routine is aborted from within, its frame
    // is destroyed only after resume has returned.
    auto state = w.state;
    state->resuming = true;
    w.handle.resume();
    state->resuming = false;
    if (state->status == RoutineStatus::Aborted && state->top) {
        auto h = state->top;
        state->top = {};
        h.destroy();
    }
}

void Engine::RunRoutines() {
    // Moved out so that waits made by resumed routines land in a fresh list and are not visited in
    // this pass.
    auto list = std::move(waits);
    waits.clear();
    std::vector<Waiting> keep;
    for (auto& w : list) {
        // Checked at each entry's own turn, so a routine stopped by an earlier one in this pass is
        // dropped.
        if (w.state->status != RoutineStatus::Running) continue;
        bool due;
        // Waits from this frame are held over. Otherwise a condition decides if there is one, then
        // a due time of 0 or more; a wait with neither resumes now.
        if (w.frame >= time.frameCount)
            due = false;
        else if (w.condition)
            due = w.condition();
        else if (w.due >= 0)
            due = (w.realtime ? time.unscaledTime : time.time) + kTimeEpsilon >= w.due;
        else
            due = true;
        if (due)
            Resume(w);
        else
            keep.push_back(std::move(w));
    }
    // Waits scheduled while resuming go after the ones still waiting, keeping order stable.
    for (auto& w : waits) keep.push_back(std::move(w));
    waits = std::move(keep);

    for (size_t i = 0; i < delayed.size(); ++i) {
        auto& d = delayed[i];
        if (d.cancelled || d.frame >= time.frameCount || time.time + kTimeEpsilon < d.due) continue;
        // Marked and moved out before the call: fn may append to delayed, after which d may no
        // longer be valid, and IsInvoking is already false inside it.
        d.cancelled = true;
        auto fn = std::move(d.fn);
        if (fn) fn();
    }
    delayed.erase(std::remove_if(delayed.begin(), delayed.end(), [](auto& d) { return d.cancelled; }),
                  delayed.end());
}

void Engine::RunEndOfFrame() {
    // Waits made earlier in this frame run now. A routine that asks again while running goes to
    // the fresh list and so to the next frame's end.
    auto list = std::move(endOfFrame);
    endOfFrame.clear();
    for (auto& w : list)
        if (w.state->status == RoutineStatus::Running) Resume(w);
}

// ---------------------------------------------------------------- the frame

void Engine::AdvanceTime() {
    float dt = fixedFrameTime;
    auto now = std::chrono::steady_clock::now();
    // A positive fixedFrameTime replaces the clock and is not clamped. Otherwise the first frame
    // counts as 1/60 s, and a stall of 2 s counts as 0.1 s.
    if (dt <= 0) {
        dt = lastClock == std::chrono::steady_clock::time_point{}
                 ? 1.f / 60.f
                 : std::chrono::duration<float>(now - lastClock).count();
        dt = std::clamp(dt, 0.f, 0.1f);  // a stall must not teleport the game
    }
    // Noted under a fixed frame time too, so that switching back to the clock measures a single
    // frame.
    lastClock = now;
    time.unscaledDeltaTime = dt;
    time.deltaTime = dt * time.timeScale;
    time.time += time.deltaTime;
    time.unscaledTime += dt;
    ++time.frameCount;
}

void Engine::Step() {
    inStep = true;
    AdvanceTime();

    phase = 1;
    if (backend) {
        // Closing the window only raises the flag; the rest of the step still runs.
        if (!backend->PollEvents(*input)) quitRequested = true;
        screenSize = backend->DrawableSize();
    }
    input->Poll();

    phase = 2;
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->PhysicsStep(time.deltaTime);

    phase = 3;
    RunStarts();

    phase = 4;
    // Components added by an Update join the end of the list, but with started false they are
    // passed over until the Start phase of a later step.
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i];
        if (c && c->started && c->live) c->Update();
    }

    phase = 5;
    RunRoutines();

    phase = 6;
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->TweenStep();
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->AnimateStep();

    phase = 7;
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i];
        if (c && c->started && c->live) c->LateUpdate();
    }

    phase = 8;
    // Without graphics or with drawing off only the picture is skipped; end-of-frame waits still
    // run.
    if (backend && backend->HasGraphics() && drawing) {
        for (size_t i = 0; i < systems.size(); ++i) systems[i]->Render();
        backend->Present();
    }

    phase = 9;
    RunEndOfFrame();

    phase = 10;
    RunDestruction();

    phase = 0;
    inStep = false;
    if (pendingScene) {
        // Copied and cleared before the load, so the request is not carried out again after the
        // next step. The new scene wakes here, and its Start hooks come in phase 3 of the next
        // step.
        std::string name = *pendingScene;
        pendingScene.reset();
        DoSceneLoad(name);
    }
}

}  // namespace platform
