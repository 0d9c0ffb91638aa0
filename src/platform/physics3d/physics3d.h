#pragma once
// The 3D physics world (Bullet underneath). Coordinates pass through unchanged: the world
// frame is left-handed, which neither the dynamics nor the ray casts care about.
//
// Frame step 2 (PhysicsStep): bodies follow nodes the game moved directly (kinematic and
// static ones, and teleports of dynamic ones), the world advances in fixed sub-steps of
// fixedTimeStep (at most maxSubSteps per frame; leftover time carries to the next frame),
// then nodes follow their dynamic bodies. Nothing steps at dt = 0.
// Layers are the nodes' `layer` (0..31); layer masks select them in ray casts.
#include <memory>
#include <optional>
#include <vector>

#include "platform/camera/camera.h"  // Ray
#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace platform {

class Collider;

// Every layer but 2 ("ignore ray casts").
constexpr unsigned kDefaultRaycastLayers = ~(1u << 2);
constexpr unsigned kAllLayers = 0xffffffffu;

struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;
    Collider* collider = nullptr;
    Node* node = nullptr;  // the collider's node
};

class Physics3D : public EngineSystem {
public:
    Physics3D();
    ~Physics3D() override;

    // Shortcut for Engine::Get().GetSystem<Physics3D>().
    static Physics3D& Get();

    void SetGravity(const Vec3& g);
    Vec3 Gravity() const;
    float fixedTimeStep = 1.f / 60.f;
    int maxSubSteps = 8;
    bool queriesHitTriggers = true;

    // The nearest collider hit by the ray (direction normalised here) within maxDistance.
    // Disabled colliders and inactive nodes are not in the world and are never hit.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = 1e6f,
                                      unsigned layerMask = kDefaultRaycastLayers);
    // Every collider hit, nearest first, each once.
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = 1e6f,
                                       unsigned layerMask = kDefaultRaycastLayers);

    // Brings bodies up to date with moved nodes and changed collider fields.
    void SyncTransforms();

    int ObjectCount() const;  // collision objects in the world, for tests

    // --- EngineSystem ---
    void PhysicsStep(float dt) override;

    struct Impl;
    Impl& GetImpl() { return *impl; }

private:
    std::unique_ptr<Impl> impl;
};

}  // namespace platform
