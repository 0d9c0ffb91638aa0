/*
 * Gives a component its enabled switch, routines and delayed calls, leaving the timing to Engine.
 * A routine runs at once up to its first wait; after that the engine resumes it. The component
 * shares each routine's state, which lets it abort them all when it goes away. Delayed calls are
 * filed under the component's id.
 */
#include "platform/core/component.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"

namespace platform {

Component::~Component() {
    for (auto& s : routines) s->Abort();
}

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    // The flag has to be set first: Refresh compares it with live to choose OnEnable or OnDisable.
    Engine::Get().Refresh(this);
}

bool Component::IsActiveAndEnabled() const { return live; }

RoutineHandle Component::StartRoutine(Routine routine) {
    auto h = routine.Release();
    if (!h) return {};
    if (dying) {
        h.destroy();
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->ownerId = Id();
    state->top = h;
    // Set before the first resume, since the engine drops a wait that comes without a state.
    h.promise().state = state;
    // Finished routines are pruned at each start, so the list does not grow without end.
    std::erase_if(routines, [](auto& s) { return s->status != RoutineStatus::Running; });
    routines.push_back(state);
    state->resuming = true;
    h.resume();
    state->resuming = false;
    // A routine aborted during its own run is destroyed only now, once control has left its frame.
    // top is cleared first so that nothing finds the dead handle.
    if (state->status == RoutineStatus::Aborted && state->top) {
        auto t = state->top;
        state->top = {};
        t.destroy();
    }
    return RoutineHandle(state);
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (auto s = handle.Lock()) s->Abort();
}

void Component::StopAllRoutines() {
    // A copy, so that changes to routines during an Abort cannot upset the loop.
    auto copy = routines;
    for (auto& s : copy) s->Abort();
}

void Component::Invoke(std::string name, float delay, std::function<void()> fn) {
    if (dying) return;
    Engine::Get().ScheduleInvoke(Id(), std::move(name), delay, std::move(fn));
}

void Component::CancelInvoke(const std::string& name) { Engine::Get().CancelInvokes(Id(), &name); }

bool Component::IsInvoking(const std::string& name) const { return Engine::Get().HasInvoke(Id(), name); }

}  // namespace platform
