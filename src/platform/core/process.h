#pragma once
// Process-wide state (what outlives a scene load) lives in one place per kind, created on
// first use. Each kind registers a reset here; only tests call ResetProcessForTests, so
// every test starts as a fresh process would.
#include <functional>

namespace platform {

// Registers a reset once per key (the address of the kind's state is a good key).
void AddProcessReset(const void* key, std::function<void()> reset);
// Engine, resources, preferences and every registered kind.
void ResetProcessForTests();

}  // namespace platform
