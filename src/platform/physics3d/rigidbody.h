#pragma once
// A 3D rigid body for its node and the colliders on it and its children (a compound of
// their shapes). After each physics step the node follows the body; a kinematic body
// follows its node; setting a dynamic body's node position or rotation teleports it.
#include "platform/core/component.h"
#include "platform/core/math.h"

class btRigidBody;

namespace platform {

class Physics3D;

enum class ForceMode {
    Force,           // continuous, mass-scaled (newtons); lasts one physics step
    Acceleration,    // continuous, mass ignored
    Impulse,         // instant, mass-scaled
    VelocityChange,  // instant, mass ignored
};

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    // Fields apply at the next physics step (or at once through the setters below).
    float mass = 1;
    float drag = 0;  // linear, per second
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;      // moved by its node only; pushes dynamic bodies
    float maxAngularVelocity = 7;  // radians per second; keeps a strong spin readable

    Vec3 Velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 AngularVelocity() const;  // radians per second, world axes
    void SetAngularVelocity(const Vec3& w);
    Vec3 Position() const;
    Quat Rotation() const;
    // Places a body (and its node) at once, without sweeping.
    void SetPose(const Vec3& position, const Quat& rotation);

    // Forces apply at the centre of mass, in world axes; Relative: in the body's own axes.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    // A push away from the centre, falling off linearly to zero at radius; upwardsModifier
    // lifts the apparent centre below the body (as for ground blasts).
    void AddExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics3D;
    friend struct Physics3DAccess;
    Physics3D* system = nullptr;
    btRigidBody* body = nullptr;
    // What the body and the node agreed on after the last sync, to tell who moved.
    Vec3 syncedNodePosition{0, 0, 0};
    Quat syncedNodeRotation{1, 0, 0, 0};
    Vec3 syncedBodyPosition{0, 0, 0};
    Quat syncedBodyRotation{1, 0, 0, 0};
    // Pushes waiting for the next physics step (kept when the body does not exist yet).
    Vec3 pendingForce{0, 0, 0}, pendingTorque{0, 0, 0}, pendingAngularAcceleration{0, 0, 0};
    Vec3 pendingImpulse{0, 0, 0}, pendingTorqueImpulse{0, 0, 0};
    float appliedMass = -1, appliedDrag = -1, appliedAngularDrag = -1;
    bool appliedGravity = true, appliedKinematic = false;
};

}  // namespace platform
