// The 3D world: Bullet rigid bodies (one compound per Rigidbody) and static objects (one
// per bare or trigger collider). Sections: helpers · world state · colliders and bodies ·
// sync and step · ray casts · component members.
#include "platform/physics3d/physics3d.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/physics3d/collider.h"
#include "platform/physics3d/joint.h"
#include "platform/physics3d/rigidbody.h"

namespace platform {

// ---------------------------------------------------------------- helpers
namespace {

// Keeps a Bullet world in step with the node tree. Enabled components register themselves in the
// world state; Sync then carries settings, changed shapes and moved nodes into Bullet, both at the
// start of a step and before a ray cast. Step runs whole fixed steps out of an accumulator,
// feeding in the forces collected since the last one, and WriteBack hands the resulting poses to
// the nodes. The synced poses on bodies and colliders tell which side moved. A shape is built per
// collider and hangs either on its own static object or in its body's compound.
btVector3 Bt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 V3(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
// glm's constructor takes w first, Bullet's takes it last; Q turns the order back.
btQuaternion Bt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
Quat Q(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

btTransform Pose(const Vec3& p, const Quat& q) {
    return btTransform(Bt(q), Bt(p));
}

// Object kinds in btCollisionObject::getUserIndex.
constexpr int kStaticCollider = 1;
constexpr int kBody = 2;

bool Near(const Vec3& a, const Vec3& b, float eps) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), Vec3(eps)));
}
// q and -q are the same rotation, hence the absolute value. The dot product is the cosine of half
// the angle between them, so eps 1e-6 lets through about 0.16 degrees.
bool Near(const Quat& a, const Quat& b, float eps) {
    return std::fabs(glm::dot(a, b)) >= 1 - eps;
}

// Layer n passes when bit n of the mask is set: layer 3 needs mask 8. Layers outside 0 to 31 fail,
// since shifting by them would be undefined.
bool PassesMask(const Collider* c, unsigned mask) {
    int layer = c->GetNode()->layer;
    if (layer < 0 || layer > 31) return false;
    return (mask >> layer) & 1u;
}

// Unity-style drag (v *= 1 / (1 + drag * dt) per step) as Bullet's per-second damping.
float DampingFor(float drag, float step) {
    // Bullet scales the velocity by (1 - damping)^step, which this inverts. Drag 1 at step 0.02
    // gives 1 - 1.02^-50, about 0.628, and 0.372^0.02 is again 1 / 1.02 per step.
    if (drag <= 0 || step <= 0) return 0;
    return std::clamp(1.f - std::pow(1.f + drag * step, -1.f / step), 0.f, 1.f);
}

}  // namespace

// ---------------------------------------------------------------- world state

struct Physics3D::Impl {
    Impl() : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Several contact points per step, so a flat face lands flat instead of on a corner.
        config.setConvexConvexMultipointIterations(3, 3);
        config.setPlaneConvexMultipointIterations(3, 3);
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // The world keeps pointers to the four members above, so it is declared after them: built
    // later and destroyed earlier.
    btDiscreteDynamicsWorld world;
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    std::vector<Joint*> joints;
    float accumulator = 0;
};

struct Physics3DAccess {
    using Impl = Physics3D::Impl;

    // ----------------------------------------------------------- colliders and bodies

    static Rigidbody* FindOwner(const Collider& c) {
        if (c.isTrigger) return nullptr;  // triggers stand alone and follow their node
        // Climbs from the collider's own node to the root; the nearest Rigidbody with a live body
        // wins, so a disabled one in between is passed over.
        for (const Node* n = c.GetNode(); n; n = n->Parent())
            for (auto& comp : n->Components())
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->body) return rb;
        return nullptr;
    }

    // Where the shape sits: in the world for a standalone collider, else in the body's frame.
    static void ShapePose(const Collider& c, const Node* bodyNode, Vec3& pos, Quat& rot) {
        // TransformPoint brings the node's scale into the center offset. In the body's frame the
        // position and rotation are undone but not the scale, as Bullet bodies have none: with the
        // body at (10, 0, 0), turned 90 degrees about z, a shape at (12, 1, 0) sits at (1, -2, 0).
        const Node* n = c.GetNode();
        pos = n->TransformPoint(c.center);
        rot = n->Rotation();
        if (bodyNode) {
            Quat inv = glm::inverse(bodyNode->Rotation());
            pos = inv * (pos - bodyNode->Position());
            rot = inv * rot;
        }
    }

    static void FreeShape(Collider& c) {
        delete c.shape;
        c.shape = nullptr;
    }

    static void RemoveObject(Impl& w, Collider& c) {
        // The shape stays alive; it is freed by BuildShape or by the caller. The object has to
        // leave the world before it is deleted, because the broadphase still refers to it.
        if (!c.object) return;
        w.world.removeCollisionObject(c.object);
        delete c.object;
        c.object = nullptr;
    }

    static bool BuildShape(Collider& c, bool forDynamicBody) {
        // Frees the old shape, builds a new one and records what it was built from, which
        // ShapeChanged compares later. False means no usable shape; the records are taken even
        // then, so the same fields do not look changed again.
        FreeShape(c);
        c.FieldsChanged();  // take the copy the shape is built from
        Vec3 scale = glm::abs(c.GetNode()->LossyScale());
        c.shape = c.CreateShape(scale, forDynamicBody);
        c.builtTrigger = c.isTrigger;
        c.builtCenter = c.center;
        c.builtScale = scale;
        c.shapeDirty = false;
        if (!c.shape) return false;
        c.shape->setUserPointer(&c);
        return true;
    }

    static void PlaceStandalone(Impl& w, Collider& c) {
        RemoveObject(w, c);
        if (!BuildShape(c, false)) return;
        Vec3 p;
        Quat q;
        ShapePose(c, nullptr, p, q);
        c.object = new btCollisionObject();
        c.object->setCollisionShape(c.shape);
        c.object->setWorldTransform(Pose(p, q));
        c.object->setUserPointer(&c);
        c.object->setUserIndex(kStaticCollider);
        c.object->setFriction(c.friction);
        c.object->setRestitution(c.bounciness);
        if (c.isTrigger)
            c.object->setCollisionFlags(c.object->getCollisionFlags() |
                                        btCollisionObject::CF_NO_CONTACT_RESPONSE);
        w.world.addCollisionObject(c.object, btBroadphaseProxy::StaticFilter,
                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        c.syncedNodePosition = c.GetNode()->Position();
        c.syncedNodeRotation = c.GetNode()->Rotation();
    }

    // Rebuilds the body's compound from every collider attached to it; keeps its motion.
    static void RebuildBody(Impl& w, Rigidbody& rb) {
        // Takes the body out, swaps the compound and puts the same btRigidBody back, so velocities
        // and the joints that point to it survive. The old compound goes before BuildShape frees
        // the shapes it lists. Must be called with the body in the world.
        btRigidBody* b = rb.body;
        w.world.removeRigidBody(b);
        delete b->getCollisionShape();
        auto* compound = new btCompoundShape();
        float friction = 0.6f, bounciness = 0;
        for (Collider* c : w.colliders) {
            if (c->attachedTo != &rb) continue;
            if (!BuildShape(*c, !rb.isKinematic)) continue;
            Vec3 p;
            Quat q;
            ShapePose(*c, rb.GetNode(), p, q);
            compound->addChildShape(Pose(p, q), c->shape);
            c->syncedNodePosition = p;
            c->syncedNodeRotation = q;
            // Bullet has one friction and restitution per body: the last attached collider with a
            // usable shape sets them.
            friction = c->friction;
            bounciness = c->bounciness;
        }
        b->setCollisionShape(compound);
        b->setFriction(friction);
        b->setRestitution(bounciness);
        ApplyMass(rb);
        AddToWorld(w, rb);
    }

    static void ApplyMass(Rigidbody& rb) {
        btRigidBody* b = rb.body;
        // Mass 0 is how Bullet marks a body that forces cannot move, which a kinematic one needs.
        // Others get at least 0.0001, so a mass of 0 does not turn a dynamic body into a static
        // one.
        float mass = rb.isKinematic ? 0.f : std::max(rb.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (mass > 0) {
            auto* compound = static_cast<btCompoundShape*>(b->getCollisionShape());
            if (compound->getNumChildShapes() > 0) compound->calculateLocalInertia(mass, inertia);
            // A body without shapes (or a flat one) still turns: a sphere of radius 0.5.
            float fallback = 0.1f * mass;
            // A solid sphere has 2/5 * m * r^2; with r 0.5 that is 0.1 * m, or 0.2 for mass 2. The
            // negated test also replaces NaN.
            for (int i = 0; i < 3; ++i)
                if (!(inertia[i] > 1e-6f * mass)) inertia[i] = fallback;
        }
        b->setMassProps(mass, inertia);
        b->updateInertiaTensor();
        // The raw field is kept, not the clamped value, so that the comparison in ApplySettings
        // settles.
        rb.appliedMass = rb.mass;
    }

    static void AddToWorld(Impl& w, Rigidbody& rb) {
        // Expects the body out of the world and its mass already set: addRigidBody picks the
        // collision group from the static and kinematic flags and gives the body its gravity, so
        // both have to be right before the call.
        btRigidBody* b = rb.body;
        int flags = b->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (rb.isKinematic) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            b->setActivationState(DISABLE_DEACTIVATION);
        } else if (b->getActivationState() == DISABLE_DEACTIVATION) {
            // setActivationState does not leave DISABLE_DEACTIVATION, so a body that turns dynamic
            // has to be forced back before it can sleep.
            b->forceActivationState(ACTIVE_TAG);
        }
        b->setCollisionFlags(flags);
        if (rb.useGravity)
            b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        else
            b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        w.world.addRigidBody(b);  // applies the world's gravity unless disabled
        if (!rb.useGravity) b->setGravity(btVector3(0, 0, 0));
        rb.appliedKinematic = rb.isKinematic;
        rb.appliedGravity = rb.useGravity;
    }

    static void ApplySettings(Impl& w, Physics3D& sys, Rigidbody& rb) {
        btRigidBody* b = rb.body;
        // Group and gravity are chosen on entering the world, hence the round trip out and in.
        // ApplyMass comes between, since kinematic bodies need mass 0 and dynamic ones a real
        // mass.
        if (rb.isKinematic != rb.appliedKinematic || rb.useGravity != rb.appliedGravity) {
            w.world.removeRigidBody(b);
            ApplyMass(rb);
            AddToWorld(w, rb);
            b->activate(true);
        }
        if (rb.mass != rb.appliedMass) ApplyMass(rb);
        if (rb.drag != rb.appliedDrag || rb.angularDrag != rb.appliedAngularDrag) {
            b->setDamping(DampingFor(rb.drag, sys.fixedTimeStep),
                          DampingFor(rb.angularDrag, sys.fixedTimeStep));
            rb.appliedDrag = rb.drag;
            rb.appliedAngularDrag = rb.angularDrag;
        }
    }

    static void PlaceSynced(Rigidbody& rb) {
        // Records both poses as the agreed state. The node is read back instead of taking the
        // value just written, because passing through its parents can round it, and Sync compares
        // exactly.
        Node* n = rb.GetNode();
        rb.syncedNodePosition = n->Position();
        rb.syncedNodeRotation = n->Rotation();
        const btTransform& t = rb.body->getWorldTransform();
        rb.syncedBodyPosition = V3(t.getOrigin());
        rb.syncedBodyRotation = Q(t.getRotation());
    }

    static void AddBody(Impl& w, Physics3D& sys, Rigidbody& rb) {
        if (rb.body) return;
        Node* n = rb.GetNode();
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, new btCompoundShape(),
                                                      btVector3(1, 1, 1));
        rb.body = new btRigidBody(info);
        rb.body->setWorldTransform(Pose(n->Position(), n->Rotation()));
        rb.body->setInterpolationWorldTransform(rb.body->getWorldTransform());
        rb.body->setUserPointer(&rb);
        rb.body->setUserIndex(kBody);
        rb.system = &sys;
        // -1 differs from a drag of zero or more, so ApplySettings below pushes the damping at
        // once.
        rb.appliedDrag = rb.appliedAngularDrag = -1;
        w.bodies.push_back(&rb);
        // Colliders below this node join it. One that sat on a body further up (a limb
        // under its trunk) leaves that body's compound, which is rebuilt without it before
        // the shape is freed.
        std::vector<Rigidbody*> left;
        for (Collider* c : w.colliders)
            if (FindOwner(*c) == &rb) {
                RemoveObject(w, *c);
                if (c->attachedTo && c->attachedTo != &rb &&
                    std::find(left.begin(), left.end(), c->attachedTo) == left.end())
                    left.push_back(c->attachedTo);
                c->attachedTo = &rb;
            }
        for (Rigidbody* other : left)
            if (other->body) RebuildBody(w, *other);
        // RebuildBody starts by taking the body out of the world, so it has to be in it.
        w.world.addRigidBody(rb.body);
        RebuildBody(w, rb);
        ApplySettings(w, sys, rb);
        PlaceSynced(rb);
    }

    static void RemoveBody(Impl& w, Rigidbody& rb) {
        if (!rb.body) return;
        // Constraints hold references to the body and go first. The joints stay registered, so
        // MakeJoints can join them again once both bodies are back.
        for (Joint* j : w.joints)
            if (j->bodyA == &rb || j->bodyB == &rb) FreeJoint(w, *j);
        w.world.removeRigidBody(rb.body);
        auto* compound = static_cast<btCompoundShape*>(rb.body->getCollisionShape());
        delete compound;
        delete rb.body;
        // Cleared before the colliders are placed anew, so that FindOwner passes this body over
        // and they go to a body further up or stand alone.
        rb.body = nullptr;
        rb.system = nullptr;
        w.bodies.erase(std::remove(w.bodies.begin(), w.bodies.end(), &rb), w.bodies.end());
        for (Collider* c : w.colliders)
            if (c->attachedTo == &rb) {
                c->attachedTo = nullptr;
                FreeShape(*c);
                // Under a node being destroyed the collider is left without shape or object
                // instead of being built once more.
                if (!c->GetNode()->IsDestroying()) Attach(w, *c);
            }
    }

    // Puts a registered collider where it belongs: on a body or standing alone.
    static void Attach(Impl& w, Collider& c) {
        Rigidbody* owner = FindOwner(c);
        Rigidbody* previous = c.attachedTo;
        if (owner) {
            RemoveObject(w, c);
            c.attachedTo = owner;
            RebuildBody(w, *owner);
        } else {
            c.attachedTo = nullptr;
            PlaceStandalone(w, c);
        }
        if (previous && previous != owner && previous->body) RebuildBody(w, *previous);
    }

    static void AddCollider(Impl& w, Physics3D& sys, Collider& c) {
        // system marks a registered collider, so a repeated enable does nothing. The list entry
        // comes before Attach, because RebuildBody finds a body's colliders through the list.
        if (c.system) return;
        c.system = &sys;
        w.colliders.push_back(&c);
        Attach(w, c);
    }

    static void RemoveCollider(Impl& w, Collider& c) {
        if (!c.system) return;
        RemoveObject(w, c);
        Rigidbody* owner = c.attachedTo;
        // Unlinked and struck from the list first, so the rebuild below passes it over. That
        // matters in the destructor, where the derived CreateShape can no longer be called.
        c.attachedTo = nullptr;
        c.system = nullptr;
        w.colliders.erase(std::remove(w.colliders.begin(), w.colliders.end(), &c),
                          w.colliders.end());
        if (owner && owner->body)
            RebuildBody(w, *owner);  // drops the shape from the compound first
        FreeShape(c);
        c.shapeDirty = true;
    }

    static bool ShapeChanged(Collider& c) {
        // FieldsChanged has to run in any case, as it refreshes its copy; a true result is gone at
        // the next call, so the caller must rebuild.
        bool changed = c.FieldsChanged();
        changed |= c.shapeDirty || c.isTrigger != c.builtTrigger || c.center != c.builtCenter;
        changed |= !Near(glm::abs(c.GetNode()->LossyScale()), c.builtScale, 1e-5f);
        return changed;
    }

    // ----------------------------------------------------------- joints

    static void FreeJoint(Impl& w, Joint& j) {
        if (!j.constraint) return;
        w.world.removeConstraint(j.constraint);
        delete j.constraint;
        j.constraint = nullptr;
        j.bodyA = j.bodyB = nullptr;
    }

    static Rigidbody* BodyOn(const Node* n) {
        for (auto& comp : n->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->body) return rb;
        return nullptr;
    }

    // Makes the joints whose two bodies are both in the world now.
    static void MakeJoints(Impl& w) {
        for (Joint* j : w.joints) {
            if (j->constraint) continue;
            Rigidbody* a = BodyOn(j->GetNode());
            Rigidbody* b = j->connectedBody.Get();
            if (!a || !b || !b->body || a == b) continue;
            // One world point is turned into both bodies' frames, so the joint starts without any
            // error. With unrotated bodies at (0, 0, 0) and (0, 2, 0) and the anchor at (0, 1, 0),
            // the pivots are (0, 1, 0) and (0, -1, 0).
            const btVector3 pivot = Bt(j->GetNode()->TransformPoint(j->anchor));
            auto* c = new btPoint2PointConstraint(
                *a->body, *b->body, a->body->getWorldTransform().inverse() * pivot,
                b->body->getWorldTransform().inverse() * pivot);
            w.world.addConstraint(c, true);  // joined parts do not collide with each other
            j->constraint = c;
            j->bodyA = a;
            j->bodyB = b;
        }
    }

    static void AddJoint(Impl& w, Physics3D& sys, Joint& j) {
        if (std::find(w.joints.begin(), w.joints.end(), &j) != w.joints.end()) return;
        j.system = &sys;
        w.joints.push_back(&j);
    }

    static void RemoveJoint(Impl& w, Joint& j) {
        FreeJoint(w, j);
        j.system = nullptr;
        w.joints.erase(std::remove(w.joints.begin(), w.joints.end(), &j), w.joints.end());
    }

    // ----------------------------------------------------------- sync and step

    static void Sync(Impl& w, Physics3D& sys) {
        for (Rigidbody* rb : w.bodies) ApplySettings(w, sys, *rb);
        // Colliders: ownership, shape fields, and where standalone ones stand.
        std::vector<Rigidbody*> stale;
        for (size_t i = 0; i < w.colliders.size(); ++i) {
            Collider* c = w.colliders[i];
            Rigidbody* owner = FindOwner(*c);
            // Happens when a node is reparented or isTrigger is toggled. Attach builds the shape
            // from the present fields, so nothing is left to compare.
            if (owner != c->attachedTo) {
                Attach(w, *c);
                continue;
            }
            bool changed = ShapeChanged(*c);
            if (owner) {
                Vec3 p;
                Quat q;
                ShapePose(*c, owner->GetNode(), p, q);
                // Taken from world poses, so rounding grows with the distance from the origin;
                // a child really moved on its body is far above that.
                float eps = 1e-5f * (1 + glm::length(owner->GetNode()->Position()));
                // A body 99 units from the origin gets a position tolerance of 0.001. Owners are
                // gathered without duplicates, so a body with several changed colliders is rebuilt
                // once.
                if (changed || !Near(p, c->syncedNodePosition, eps) ||
                    !Near(q, c->syncedNodeRotation, 1e-6f))
                    if (std::find(stale.begin(), stale.end(), owner) == stale.end())
                        stale.push_back(owner);
            } else if (changed || !c->object) {
                PlaceStandalone(w, *c);
            } else {
                FollowNode(*c);
            }
        }
        for (Rigidbody* rb : stale) RebuildBody(w, *rb);
        // Bodies whose node the game placed.
        for (Rigidbody* rb : w.bodies) {
            Node* n = rb->GetNode();
            Vec3 p = n->Position();
            Quat q = n->Rotation();
            // Exact comparison works because PlaceSynced stored what the node itself reported.
            if (p == rb->syncedNodePosition && q == rb->syncedNodeRotation) continue;
            btTransform t = Pose(p, q);
            rb->body->setWorldTransform(t);
            // Bullet takes a kinematic body's velocity from the way between its interpolation pose
            // and its new pose: 0.1 units in a step of 0.02 make 5 per second. Keeping the old
            // interpolation pose lets it push what it meets.
            if (!rb->isKinematic)
                rb->body->setInterpolationWorldTransform(t);  // a jump, not a sweep
            rb->body->activate(true);
            // A ray cast may follow without a step in between, and it searches by these boxes.
            w.world.updateSingleAabb(rb->body);
            PlaceSynced(*rb);
        }
        MakeJoints(w);
    }

    static void FollowNode(Collider& c) {
        Node* n = c.GetNode();
        Vec3 p = n->Position();
        Quat q = n->Rotation();
        if (p == c.syncedNodePosition && q == c.syncedNodeRotation) return;
        Vec3 sp;
        Quat sq;
        ShapePose(c, nullptr, sp, sq);
        c.object->setWorldTransform(Pose(sp, sq));
        c.system->GetImpl().world.updateSingleAabb(c.object);
        c.syncedNodePosition = p;
        c.syncedNodeRotation = q;
    }

    static void ApplyPending(Rigidbody& rb) {
        btRigidBody* b = rb.body;
        if (rb.isKinematic) {
            rb.pendingForce = rb.pendingTorque = rb.pendingAngularAcceleration = Vec3(0);
            rb.pendingImpulse = rb.pendingTorqueImpulse = Vec3(0);
            return;
        }
        bool any = false;
        if (rb.pendingForce != Vec3(0)) {
            b->applyCentralForce(Bt(rb.pendingForce));
            any = true;
        }
        Vec3 torque = rb.pendingTorque;
        if (rb.pendingAngularAcceleration != Vec3(0)) {
            // Torque is inertia times angular acceleration; Bullet keeps the inverse inertia, so
            // that is inverted back, in world axes. With a determinant near zero the acceleration
            // is left out.
            btMatrix3x3 inv = b->getInvInertiaTensorWorld();
            if (std::fabs(inv.determinant()) > 1e-12f)
                torque += V3(inv.inverse() * Bt(rb.pendingAngularAcceleration));
        }
        if (torque != Vec3(0)) {
            b->applyTorque(Bt(torque));
            any = true;
        }
        if (rb.pendingImpulse != Vec3(0)) {
            b->applyCentralImpulse(Bt(rb.pendingImpulse));
            any = true;
        }
        if (rb.pendingTorqueImpulse != Vec3(0)) {
            b->applyTorqueImpulse(Bt(rb.pendingTorqueImpulse));
            any = true;
        }
        if (any) b->activate(true);
        // Cleared after the first of several steps in a frame, so a force acts for one step: 10 on
        // mass 2 at step 0.02 adds 0.1 to the speed, however many steps follow.
        rb.pendingForce = rb.pendingTorque = rb.pendingAngularAcceleration = Vec3(0);
        rb.pendingImpulse = rb.pendingTorqueImpulse = Vec3(0);
    }

    static void Step(Impl& w, Physics3D& sys, float dt) {
        Sync(w, sys);
        float step = sys.fixedTimeStep > 0 ? sys.fixedTimeStep : 1.f / 60.f;
        w.accumulator += dt;
        // Frame times summed in floats fall a hair short of whole steps.
        int steps = static_cast<int>(std::floor(w.accumulator / step + 1e-3f));
        int cap = std::max(1, sys.maxSubSteps);
        if (steps > cap) {
            steps = cap;
            w.accumulator = 0;  // drop the backlog rather than spiral
        } else {
            w.accumulator = std::max(0.f, w.accumulator - steps * step);
        }
        for (int i = 0; i < steps; ++i) {
            for (Rigidbody* rb : w.bodies) ApplyPending(*rb);
            // Zero substeps make Bullet advance by exactly this step without its own accumulator,
            // so forces and the spin limit are handled between steps.
            w.world.stepSimulation(step, 0, step);
            for (Rigidbody* rb : w.bodies) {
                btVector3 av = rb->body->getAngularVelocity();
                // Scales the spin down and keeps its axis: 14 against a limit of 7 is halved. A
                // negative limit counts as 0.
                float limit = std::max(0.f, rb->maxAngularVelocity);
                if (av.length() > limit)
                    rb->body->setAngularVelocity(av.length() > 0 ? av * (limit / av.length()) : av);
            }
        }
        WriteBack(w);
        // After WriteBack, so triggers under a moving body reach the pose their node has just been
        // given.
        for (Collider* c : w.colliders)
            if (c->object) FollowNode(*c);
    }

    static void WriteBack(Impl& w) {
        for (Rigidbody* rb : w.bodies) {
            if (rb->isKinematic) continue;
            const btTransform& t = rb->body->getWorldTransform();
            Vec3 p = V3(t.getOrigin());
            Quat q = Q(t.getRotation());
            if (p == rb->syncedBodyPosition && q == rb->syncedBodyRotation) continue;
            Node* n = rb->GetNode();
            n->SetPosition(p);
            n->SetRotation(q);
            PlaceSynced(*rb);
        }
    }

    static void Detach(Impl& w) {
        // Empties the world while the components live on. With system and body cleared, their
        // later disabling or destruction does not reach for a world that is gone. Constraints go
        // before bodies, and compounds before the shapes they list.
        for (Joint* j : w.joints) {
            FreeJoint(w, *j);
            j->system = nullptr;
        }
        w.joints.clear();
        for (Collider* c : w.colliders) {
            RemoveObject(w, *c);
            c->attachedTo = nullptr;
            c->system = nullptr;
        }
        for (Rigidbody* rb : std::vector<Rigidbody*>(w.bodies)) {
            w.world.removeRigidBody(rb->body);
            delete rb->body->getCollisionShape();
            delete rb->body;
            rb->body = nullptr;
            rb->system = nullptr;
        }
        for (Collider* c : w.colliders) FreeShape(*c);
        w.colliders.clear();
        w.bodies.clear();
    }

    // ----------------------------------------------------------- ray casts

    static Collider* ColliderOfHit(const btCollisionWorld::LocalRayResult& r) {
        const btCollisionObject* o = r.m_collisionObject;
        // A static object points to its collider, a body to its Rigidbody; for a body the collider
        // comes from the child shape that was hit.
        if (o->getUserIndex() == kStaticCollider)
            return static_cast<Collider*>(o->getUserPointer());
        if (o->getUserIndex() != kBody) return nullptr;
        auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
        int n = compound->getNumChildShapes();
        if (n == 0) return nullptr;
        // For compounds Bullet reports the child's index here.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        if (child < 0 || child >= n) child = 0;
        return static_cast<Collider*>(compound->getChildShape(child)->getUserPointer());
    }

    struct Hit {
        Collider* collider;
        float fraction;
        Vec3 normal;
    };

    struct RayCallback : btCollisionWorld::RayResultCallback {
        unsigned mask = 0;
        bool triggers = true;
        bool all = false;
        std::vector<Hit> hits;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                                 bool normalInWorldSpace) override {
            Collider* c = ColliderOfHit(r);
            // Returning the fraction unchanged tells Bullet to go on as if nothing was hit, so a
            // filtered collider does not hide what stands behind it.
            if (!c || !PassesMask(c, mask) || (c->isTrigger && !triggers))
                return m_closestHitFraction;
            btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_collisionObject->getWorldTransform().getBasis() *
                                                   r.m_hitNormalLocal;
            m_collisionObject = r.m_collisionObject;
            // Bullet skips whatever lies beyond m_closestHitFraction. Left at its start value of
            // 1, it lets hits along the whole ray through; lowered as below, it leaves the
            // nearest.
            if (all) {
                hits.push_back({c, static_cast<float>(r.m_hitFraction), V3(n)});
                return m_closestHitFraction;
            }
            m_closestHitFraction = r.m_hitFraction;
            hits.assign(1, {c, static_cast<float>(r.m_hitFraction), V3(n)});
            return r.m_hitFraction;
        }
    };

    static std::vector<RaycastHit> Cast(Impl& w, Physics3D& sys, const Ray& ray, float maxDistance,
                                        unsigned mask, bool all) {
        Sync(w, sys);
        float len = glm::length(ray.direction);
        if (!(len > 0)) {
            Log("Physics3D.Raycast: zero direction");
            return {};
        }
        if (!(maxDistance > 0)) return {};
        float dist = std::min(maxDistance, 1e6f);  // Bullet needs a finite segment
        Vec3 dir = ray.direction / len;
        btVector3 from = Bt(ray.origin), to = Bt(ray.origin + dir * dist);
        RayCallback cb;
        cb.mask = mask;
        cb.triggers = sys.queriesHitTriggers;
        cb.all = all;
        w.world.rayTest(from, to, cb);
        std::sort(cb.hits.begin(), cb.hits.end(),
                  [](const Hit& a, const Hit& b) { return a.fraction < b.fraction; });
        std::vector<RaycastHit> out;
        for (const Hit& h : cb.hits) {
            bool seen = false;
            // One collider can report several hits, for instance from several triangles of a mesh.
            // The list is sorted, so the nearest is kept.
            for (auto& o : out) seen |= o.collider == h.collider;
            if (seen) continue;
            RaycastHit r;
            r.distance = h.fraction * dist;
            r.point = ray.origin + dir * r.distance;
            float nl = glm::length(h.normal);
            r.normal = nl > 0 ? h.normal / nl : h.normal;
            r.collider = h.collider;
            r.node = h.collider->GetNode();
            out.push_back(r);
        }
        return out;
    }
};

// ---------------------------------------------------------------- Physics3D

Physics3D::Physics3D() : impl(std::make_unique<Impl>()) {}

Physics3D::~Physics3D() {
    Physics3DAccess::Detach(*impl);
}

Physics3D& Physics3D::Get() {
    return Engine::Get().GetSystem<Physics3D>();
}

void Physics3D::SetGravity(const Vec3& g) {
    impl->world.setGravity(Bt(g));
    for (Rigidbody* rb : impl->bodies)
        if (!rb->useGravity) rb->body->setGravity(btVector3(0, 0, 0));
}

Vec3 Physics3D::Gravity() const {
    return V3(impl->world.getGravity());
}

void Physics3D::SyncTransforms() {
    Physics3DAccess::Sync(*impl, *this);
}

void Physics3D::PhysicsStep(float dt) {
    if (dt <= 0) return;
    Physics3DAccess::Step(*impl, *this, dt);
}

std::optional<RaycastHit> Physics3D::Raycast(const Ray& ray, float maxDistance,
                                             unsigned layerMask) {
    auto hits = Physics3DAccess::Cast(*impl, *this, ray, maxDistance, layerMask, false);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit> Physics3D::RaycastAll(const Ray& ray, float maxDistance,
                                              unsigned layerMask) {
    return Physics3DAccess::Cast(*impl, *this, ray, maxDistance, layerMask, true);
}

int Physics3D::ObjectCount() const {
    // A body counts once, however many colliders its compound has; colliders standing alone count
    // one each.
    return impl->world.getNumCollisionObjects();
}

// ---------------------------------------------------------------- Collider

Collider::~Collider() {
    if (system) Physics3DAccess::RemoveCollider(system->GetImpl(), *this);
    delete shape;
}

void Collider::OnEnable() {
    Physics3D& sys = Physics3D::Get();
    Physics3DAccess::AddCollider(sys.GetImpl(), sys, *this);
}

void Collider::OnDisable() {
    if (system) Physics3DAccess::RemoveCollider(system->GetImpl(), *this);
}

// ---------------------------------------------------------------- Joint

Joint::~Joint() {
    if (system) Physics3DAccess::RemoveJoint(system->GetImpl(), *this);
}

void Joint::OnEnable() {
    Physics3D& sys = Physics3D::Get();
    Physics3DAccess::AddJoint(sys.GetImpl(), sys, *this);
}

void Joint::OnDisable() {
    if (system) Physics3DAccess::RemoveJoint(system->GetImpl(), *this);
}

// ---------------------------------------------------------------- Rigidbody

Rigidbody::~Rigidbody() {
    if (system) Physics3DAccess::RemoveBody(system->GetImpl(), *this);
}

void Rigidbody::OnEnable() {
    Physics3D& sys = Physics3D::Get();
    Physics3DAccess::AddBody(sys.GetImpl(), sys, *this);
}

void Rigidbody::OnDisable() {
    if (system) Physics3DAccess::RemoveBody(system->GetImpl(), *this);
}

Vec3 Rigidbody::Velocity() const {
    return body ? V3(body->getLinearVelocity()) : Vec3(0);
}

void Rigidbody::SetVelocity(const Vec3& v) {
    if (!body) return;
    body->setLinearVelocity(Bt(v));
    body->activate(true);
}

Vec3 Rigidbody::AngularVelocity() const {
    return body ? V3(body->getAngularVelocity()) : Vec3(0);
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (!body) return;
    body->setAngularVelocity(Bt(w));
    body->activate(true);
}

Vec3 Rigidbody::Position() const {
    // The body's pose wins while there is one, so a node moved since the last Sync does not show
    // here yet.
    if (body) return V3(body->getWorldTransform().getOrigin());
    return GetNode() ? GetNode()->Position() : Vec3(0);
}

Quat Rigidbody::Rotation() const {
    if (body) return Q(body->getWorldTransform().getRotation());
    return GetNode() ? GetNode()->Rotation() : Quat(1, 0, 0, 0);
}

void Rigidbody::SetPose(const Vec3& position, const Quat& rotation) {
    if (GetNode()) {
        GetNode()->SetPosition(position);
        GetNode()->SetRotation(rotation);
    }
    // Carries the new pose to the body at once, so Position returns it right after; it syncs the
    // whole world, not just this body.
    if (system) system->SyncTransforms();
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    // Same lower bound as in ApplyMass, so the mass multiplied in here cancels on applying:
    // acceleration 3 at mass 2 is stored as force 6.
    float m = std::max(mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force:
            pendingForce += force;
            break;
        case ForceMode::Acceleration:
            pendingForce += force * m;
            break;
        case ForceMode::Impulse:
            pendingImpulse += force;
            break;
        case ForceMode::VelocityChange:
            pendingImpulse += force * m;
            break;
    }
    if (body) body->activate(true);
}

void Rigidbody::AddRelativeForce(const Vec3& force, ForceMode mode) {
    AddForce(Rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            pendingTorque += torque;
            break;
        case ForceMode::Acceleration:
            pendingAngularAcceleration += torque;
            break;
        case ForceMode::Impulse:
            pendingTorqueImpulse += torque;
            break;
        case ForceMode::VelocityChange:
            // An instant change of angular velocity, whatever the inertia.
            if (body) {
                // Acts at once instead of at the next step, and is lost without a body.
                body->setAngularVelocity(body->getAngularVelocity() + Bt(torque));
                body->activate(true);
            }
            break;
    }
    if (body) body->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vec3& torque, ForceMode mode) {
    AddTorque(Rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    AddForce(force, mode);
    // The arm starts at the body's origin, which Bullet treats as its centre of mass. Arm (0, 1,
    // 0) and force (1, 0, 0) give torque (0, 0, -1).
    Vec3 arm = worldPoint - Position();
    Vec3 torque = glm::cross(arm, force);
    switch (mode) {
        case ForceMode::Force:
            AddTorque(torque, ForceMode::Force);
            break;
        case ForceMode::Acceleration:
            // AddForce multiplied the force by the mass, so the torque gets the same factor and
            // goes in as a plain one; the mode Acceleration would bring in the inertia instead.
            AddTorque(torque * std::max(mass, 1e-4f), ForceMode::Force);
            break;
        case ForceMode::Impulse:
            AddTorque(torque, ForceMode::Impulse);
            break;
        case ForceMode::VelocityChange:
            AddTorque(torque * std::max(mass, 1e-4f), ForceMode::Impulse);
            break;
    }
}

void Rigidbody::AddExplosionForce(float force, const Vec3& center, float radius,
                                  float upwardsModifier, ForceMode mode) {
    Vec3 from = center - Vec3(0, upwardsModifier, 0);
    Vec3 d = Position() - from;
    float dist = glm::length(d);
    if (radius > 0 && dist > radius) return;
    // Fades linearly: at distance 1 of radius 4 the factor is 0.75. Distance is measured from the
    // centre lowered by upwardsModifier, which tilts the push upwards; a radius of 0 or less means
    // full force at any distance.
    float falloff = radius > 0 ? 1 - dist / radius : 1;
    Vec3 dir = dist > 1e-6f ? d / dist : Vec3(0, 1, 0);
    AddForce(dir * force * falloff, mode);
}

bool Rigidbody::IsSleeping() const {
    return body && !body->isActive();
}

void Rigidbody::WakeUp() {
    if (body) body->activate(true);
}

}  // namespace platform
