#pragma once
// Base of the 3D colliders. A collider belongs to the nearest enabled Rigidbody on its node
// or a parent; without one it is static and follows its node when moved. It is in the
// world while active and enabled. Sizes are in the node's local units, scaled by the node's
// (and its parents') scale. Field changes apply at the next physics step or ray cast.
#include "platform/core/component.h"
#include "platform/core/math.h"

class btCollisionObject;
class btCollisionShape;

namespace platform {

class Physics3D;
class Rigidbody;

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;  // no contact response; still hit by ray casts
    Vec3 center{0, 0, 0};    // local offset of the shape
    float friction = 0.6f;
    float bounciness = 0;

    Rigidbody* AttachedRigidbody() const { return attachedTo; }
    // True while the collider is in the world: active, enabled and with a usable shape.
    bool InWorld() const { return shape != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // A new shape (the world owns it) in the collider node's axes, scaled by `scale` (the
    // node's lossy scale), with `center` at its origin. Null: no usable shape (logged).
    virtual btCollisionShape* CreateShape(const Vec3& scale, bool forDynamicBody) = 0;
    // Compares the plain fields with the copy taken at the last call, takes a new copy and
    // returns whether anything differed (the world then rebuilds the shape).
    virtual bool FieldsChanged() { return false; }
    void MarkShapeDirty() { shapeDirty = true; }

private:
    friend class Physics3D;
    friend struct Physics3DAccess;
    friend class Rigidbody;
    Physics3D* system = nullptr;
    Rigidbody* attachedTo = nullptr;
    btCollisionObject* object = nullptr;  // static collider's own object
    btCollisionShape* shape = nullptr;    // owned by the world's Impl
    bool shapeDirty = true;
    bool builtTrigger = false;
    Vec3 builtCenter{0, 0, 0};
    Vec3 builtScale{1, 1, 1};
    // Static: the node pose the object was placed at. On a body: the pose relative to it.
    Vec3 syncedNodePosition{0, 0, 0};
    Quat syncedNodeRotation{1, 0, 0, 0};
};

}  // namespace platform
