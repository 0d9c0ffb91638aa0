/*
 * Keeps a keyed list of reset callbacks and runs them newest first, after the engine's reset and
 * before those of resources and preferences.
 */
#include "platform/core/process.h"

#include <map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"

namespace platform {
namespace {
struct Hook {
    const void* key;
    std::function<void()> reset;
};
std::vector<Hook>& Hooks() {
    static std::vector<Hook> hooks;
    return hooks;
}
}  // namespace

void AddProcessReset(const void* key, std::function<void()> reset) {
    for (auto& h : Hooks())
        if (h.key == key) return;
    Hooks().push_back({key, std::move(reset)});
}

void ResetProcessForTests() {
    // The engine goes first: destroying the scenes may still touch game singletons.
    Engine::Reset();
    // Iterates over a copy because a reset may call AddProcessReset; such a new entry stays
    // registered for the next run.
    auto hooks = Hooks();
    Hooks().clear();
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) it->reset();
    Resources::ResetForTests();
    Prefs::ResetForTests();
}

}  // namespace platform
