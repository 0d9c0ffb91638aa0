#pragma once
// Game behaviours. The engine calls the hooks in the frame order of Engine::Step.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace platform {

class Node;
struct Collision2D;
class Collider2D;

class Component : public Object {
public:
    ~Component() override;

    Node* GetNode() const { return node; }
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return started; }

    // --- hooks ---
    virtual void Awake() {}        // once, first time the node is active in the hierarchy
    virtual void OnEnable() {}     // each time the component becomes active and enabled
    virtual void OnDisable() {}
    virtual void Start() {}        // once, before the first Update / LateUpdate
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter2D(const Collision2D& collision) {}
    virtual void OnTriggerEnter2D(Collider2D* other) {}
    // 2D contact end: the colliders stopped touching, or one left the world (disabled).
    virtual void OnCollisionExit2D(const Collision2D& collision) {}
    virtual void OnTriggerExit2D(Collider2D* other) {}

    // --- timed routines (die with this component) ---
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    // Calls fn after delay seconds of scaled time; the name is kept for traces and cancels.
    void Invoke(std::string name, float delay, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    bool IsInvoking(const std::string& name) const;

private:
    friend class Engine;
    friend class Node;
    friend class BuildScope;
    Node* node = nullptr;
    bool enabled = true;
    bool awoken = false;
    bool live = false;  // OnEnable was called and OnDisable not since
    bool started = false;
    bool startQueued = false;
    bool deferredQueued = false;
    bool dying = false;  // being destroyed at step 10
    std::vector<std::shared_ptr<RoutineState>> routines;
};

}  // namespace platform
