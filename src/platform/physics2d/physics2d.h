#pragma once
// The 2D physics world (Box2D underneath) in the world's x-y plane; z is ignored.
//
// Frame step 2 (PhysicsStep): the bodies follow nodes the game moved directly, pending
// MovePosition calls become one-step velocities, the world steps with the frame's scaled
// time (nothing happens at dt = 0), nodes follow their bodies, then the contact hooks run:
// OnCollisionEnter2D / OnTriggerEnter2D (and the Exit pair) on every enabled component of
// both nodes, after the step, skipping nodes destroyed or deactivated meanwhile.
//
// Contacts: Box2D makes none between two non-dynamic bodies (static, kinematic or a bare
// collider), so an object the game moves and that must touch static colliders carries a
// dynamic Rigidbody2D with gravityScale 0 and fixedRotation, moved with MovePosition.
// A contact with a trigger collider calls OnTriggerEnter2D instead of OnCollisionEnter2D.
// Layers are the nodes' `layer` (0..31); layer masks select them in queries.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace platform {

class Collider2D;
class Rigidbody2D;

// Every layer but 2 ("ignore ray casts"), as a default for queries.
constexpr unsigned kDefaultRaycastLayers2D = ~(1u << 2);
constexpr unsigned kAllLayers2D = 0xffffffffu;

struct ContactPoint2D {
    Vec2 point{0, 0};      // world
    Vec2 normal{0, 0};     // world, pointing from the other collider toward this one
    float separation = 0;  // negative when overlapping
};

// Passed to OnCollisionEnter2D / OnCollisionExit2D of a component on one of the two nodes.
// `collider` is the OTHER node's collider (the one whose tag the game tests), `otherCollider`
// the collider of the receiving node. Pointers are valid for the duration of the hook.
struct Collision2D {
    Collider2D* collider = nullptr;       // the other one
    Collider2D* otherCollider = nullptr;  // ours
    Rigidbody2D* rigidbody = nullptr;     // the other one's body, null for a bare collider
    Rigidbody2D* otherRigidbody = nullptr;
    Node* node = nullptr;                  // the other collider's node
    Vec2 relativeVelocity{0, 0};           // other minus ours, at contact begin
    std::vector<ContactPoint2D> contacts;  // empty on exit

    // The other node's tag ("CliperPoint", "FailColider", ...).
    std::string_view Tag() const;
};

struct RaycastHit2D {
    Vec2 point{0, 0};
    Vec2 normal{0, 0};
    float distance = 0;  // from the origin along the (normalised) direction
    float fraction = 0;  // distance / maxDistance
    Collider2D* collider = nullptr;
};

class Physics2D : public EngineSystem {
public:
    Physics2D();
    ~Physics2D() override;

    // Shortcut for Engine::Get().GetSystem<Physics2D>().
    static Physics2D& Get();

    void SetGravity(Vec2 g);
    Vec2 Gravity() const;
    // Queries (ray casts, overlaps) report trigger colliders too unless this is false.
    bool queriesHitTriggers = true;
    int velocityIterations = 8;
    int positionIterations = 3;

    // --- queries (they first bring bodies up to date with moved nodes) ---
    // The first collider containing the point, or null.
    Collider2D* OverlapPoint(Vec2 point, unsigned layerMask = kDefaultRaycastLayers2D);
    // The first collider overlapping the circle, or null; All: every one, each once.
    Collider2D* OverlapCircle(Vec2 center, float radius,
                              unsigned layerMask = kDefaultRaycastLayers2D);
    std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius,
                                              unsigned layerMask = kDefaultRaycastLayers2D);
    // The nearest hit along direction (normalised here) within distance. A ray that starts
    // inside a polygon or circle does not hit that shape (Box2D's rule).
    std::optional<RaycastHit2D> Raycast(Vec2 origin, Vec2 direction, float distance = 1e6f,
                                        unsigned layerMask = kDefaultRaycastLayers2D);
    // Every hit, nearest first.
    std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = 1e6f,
                                         unsigned layerMask = kDefaultRaycastLayers2D);

    // Brings bodies and shapes up to date with nodes moved, scaled or reparented by the
    // game and with changed collider fields. Called by the step and the queries.
    void SyncTransforms();

    // Counts for tests: live Box2D bodies, fixtures and touching contacts.
    int BodyCount() const;
    int FixtureCount() const;
    int TouchingContactCount() const;

    // --- EngineSystem ---
    void PhysicsStep(float dt) override;

    // --- used by the components ---
    struct Impl;
    Impl& GetImpl() { return *impl; }

private:
    std::unique_ptr<Impl> impl;
};

}  // namespace platform
