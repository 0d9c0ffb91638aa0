#pragma once
// The engine side of tweens (see tween.h for the API game code uses): one system, reached
// through Engine::Get().GetSystem<TweenSystem>(), that keeps every tween in a pool, advances
// them at step 6 and drops those whose target is destroyed (step 10, scene unload).
// The pool reuses its slots, so running tweens allocate nothing per frame.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/core/engine.h"
#include "platform/tween/tween.h"

namespace platform::tween {

class TweenSystem final : public EngineSystem {
  public:
    TweenSystem();
    ~TweenSystem() override;

    void TweenStep() override;
    void OnNodeDestroyed(Node& node) override;
    void OnSceneUnloaded() override;

    // Top-level tweens and sequences still running.
    size_t ActiveCount() const;
    // Slots ever made (running or free for reuse); steady when tweens are recycled.
    size_t PoolSize() const;

    // Internal state, for tween.cpp.
    struct Impl;
    Impl& GetImpl() { return *impl; }
    static Tween MakeHandle(uint32_t index, uint32_t generation) { return {index, generation}; }
    static uint32_t IndexOf(const Tween& t) { return t.index; }
    static uint32_t GenerationOf(const Tween& t) { return t.generation; }
    static Sequence MakeSequence(const Tween& t) { return Sequence(t); }
    static Tween HandleOf(const Sequence& s) { return s.handle; }

  private:
    std::unique_ptr<Impl> impl;
};

// The system of the running engine.
inline TweenSystem& Tweens() {
    return Engine::Get().GetSystem<TweenSystem>();
}

}  // namespace platform::tween
