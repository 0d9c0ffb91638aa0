#pragma once
// A 2D body for its node and the colliders on it and its children. The body follows the
// node when the game sets the node's position or rotation directly (a teleport); after
// each physics step the node follows the body (only when the body moved, so a resting
// body leaves the node's transform-changed flag alone).
//
// A body the game moves and that must touch static colliders (the chisel): Dynamic,
// gravityScale 0, fixedRotation true, moved with MovePosition.
#include "platform/core/component.h"
#include "platform/core/math.h"

class b2Body;

namespace platform {

class Physics2D;
class Collider2D;

enum class BodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Component {
public:
    ~Rigidbody2D() override;

    // Fields apply at the next physics step or query.
    BodyType2D bodyType = BodyType2D::Dynamic;
    float gravityScale = 1;
    bool fixedRotation = false;
    float mass = 1;  // dynamic bodies; shared by the colliders by density
    float linearDrag = 0;
    float angularDrag = 0.05f;
    bool canSleep = false;  // a sleeping body misses colliders appearing around it
    bool bullet = false;    // continuous collision against dynamic bodies too

    // World position (x, y) and rotation (degrees, counter-clockwise) of the body.
    Vec2 Position() const;
    float Rotation() const;
    Vec2 Velocity() const;
    void SetVelocity(Vec2 v);
    float AngularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degreesPerSecond);

    // Moves the body to the world point in the next physics step. A dynamic or kinematic
    // body gets the velocity that reaches the target in exactly that step (and its former
    // velocity back afterwards), so it makes contacts on the way; a static body, or a move
    // longer than Box2D's per-step limit (2 units), is placed there directly.
    void MovePosition(Vec2 target);
    void MoveRotation(float degrees);
    bool HasPendingMove() const { return pendingMove; }

    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    bool IsAwake() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics2D;
    friend struct Physics2DAccess;
    Physics2D* system = nullptr;
    b2Body* body = nullptr;
    bool pendingMove = false;
    Vec2 moveTarget{0, 0};
    bool pendingRotation = false;
    float rotationTarget = 0;
    // What the body and the node agreed on after the last sync, to tell who moved.
    Vec3 syncedNodePosition{0, 0, 0};
    Quat syncedNodeRotation{1, 0, 0, 0};
    Vec2 syncedBodyPosition{0, 0};
    float syncedBodyAngle = 0;
    // Settings last pushed to Box2D.
    BodyType2D appliedType = BodyType2D::Dynamic;
    float appliedGravityScale = 1, appliedMass = 1, appliedLinearDrag = 0,
          appliedAngularDrag = 0.05f;
    bool appliedFixedRotation = false, appliedCanSleep = false, appliedBullet = false;
};

}  // namespace platform
