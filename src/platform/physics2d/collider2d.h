#pragma once
// Base of the 2D colliders. A collider belongs to the nearest enabled Rigidbody2D on its
// node or a parent; without one it is static, on a static body that follows its node.
// It is in the world while it is active and enabled: deactivating its node or disabling it
// removes it (contacts end), enabling it puts it back. Shapes are in the node's local x-y
// coordinates, scaled by the node's (and its parents') scale; z is dropped.
// Field changes apply at the next physics step or query; a change rebuilds the shapes, so
// touching contacts end and begin again (setting a field to its value changes nothing).
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

class b2Body;
class b2Fixture;

namespace platform {

class Rigidbody2D;
class Physics2D;

// Shapes of a collider in its node's local coordinates (offset already added).
struct ColliderShapes2D {
    std::vector<std::vector<Vec2>> polygons;  // simple polygons, any winding, concave allowed
    struct Circle {
        Vec2 center;
        float radius;
    };
    std::vector<Circle> circles;
    std::vector<std::vector<Vec2>> chains;  // open polylines, two-sided
};

class Collider2D : public Component {
public:
    ~Collider2D() override;

    bool isTrigger = false;  // sensor: OnTriggerEnter2D, no push
    Vec2 offset{0, 0};       // added to every shape point
    float density = 1;       // shares the body's mass between its colliders
    float friction = 0.4f;
    float bounciness = 0;

    // The body this collider is attached to, or null for a static collider.
    Rigidbody2D* AttachedRigidbody() const;
    // True while the collider is in the world: active, enabled and with a usable shape.
    bool InWorld() const;

    // --- contact state (kept by the world, updated as contacts begin and end) ---
    bool IsTouching(const Collider2D* other) const;
    // Touching any collider whose node has the tag.
    bool IsTouchingTag(std::string_view tag) const;
    bool IsTouchingAny() const { return !touching.empty(); }
    // The colliders touching this one now, each once.
    std::vector<Collider2D*> Touching() const;

    // True when the world point lies inside one of the shapes (static and trigger too).
    bool OverlapPoint(Vec2 worldPoint) const;

    // Shape description for the world, in node-local coordinates; offset included.
    virtual void CollectShapes(ColliderShapes2D& out) const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Subclasses call this when a shape field set through a method changed.
    void MarkShapeDirty() { shapeDirty = true; }
    // Subclasses compare their plain fields with the copy taken at the last call, take a
    // new copy and return whether anything differed (the world then rebuilds the shapes).
    virtual bool FieldsChanged() { return false; }

private:
    friend class Physics2D;
    friend struct Physics2DAccess;
    friend class Rigidbody2D;
    Physics2D* system = nullptr;        // set while registered
    Rigidbody2D* attachedTo = nullptr;  // body owner, null: ownBody
    b2Body* ownBody = nullptr;          // static body of a bare collider
    std::vector<b2Fixture*> fixtures;
    struct Touch {
        Collider2D* other;
        int count;  // fixture pairs touching
    };
    std::vector<Touch> touching;
    bool shapeDirty = true;
    // Fields the shapes were last built from.
    bool builtTrigger = false;
    Vec2 builtOffset{0, 0};
    float builtDensity = 1, builtFriction = 0.4f, builtBounciness = 0;
    Mat4 builtRelative{1};
    bool builtOnMovingBody = false;
    // Node pose the own static body was last placed at.
    Vec3 syncedNodePosition{0, 0, 0};
    Quat syncedNodeRotation{1, 0, 0, 0};
};

}  // namespace platform
