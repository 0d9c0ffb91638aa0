#pragma once
// A ball-and-socket joint: holds the point `anchor` (in this node's axes) of the Rigidbody
// on this node to the same point of `connectedBody`, taken where both stand when the joint
// is made (the next physics step at which both bodies are in the world). A rag doll's
// parts hang together this way. The joint goes when either body or the joint goes.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

class btTypedConstraint;

namespace platform {

class Physics3D;
class Rigidbody;

class Joint : public Component {
public:
    ~Joint() override;
    Ref<Rigidbody> connectedBody;
    Vec3 anchor{0, 0, 0};
    bool IsMade() const { return constraint != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct Physics3DAccess;
    Physics3D* system = nullptr;
    btTypedConstraint* constraint = nullptr;
    Rigidbody* bodyA = nullptr;  // the bodies the constraint was made between
    Rigidbody* bodyB = nullptr;
};

}  // namespace platform
