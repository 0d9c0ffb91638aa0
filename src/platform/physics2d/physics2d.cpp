// The 2D world: Box2D bodies and fixtures for the Rigidbody2D and Collider2D components.
// Sections: helpers · world state · bodies · colliders · sync and step · contact events ·
// queries · component members.
#include "platform/physics2d/physics2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/polygon_decompose.h"
#include "platform/physics2d/rigidbody2d.h"

namespace platform {

// ---------------------------------------------------------------- helpers
namespace {

b2Vec2 B2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 V2(const b2Vec2& v) {
    return {v.x, v.y};
}

// The body angle of a node: the turn of its x axis within the x-y plane, radians,
// counter-clockwise seen with y up and x right.
float ZAngle(const Quat& q) {
    Vec3 x = q * Vec3(1, 0, 0);
    // When the x axis points straight along z it has no direction in the plane, and rounding noise
    // would decide the angle; 0 is used instead.
    if (std::fabs(x.x) < 1e-12f && std::fabs(x.y) < 1e-12f) return 0;
    return std::atan2(x.y, x.x);
}

// The node's frame as a 2D body sees it: world x, y and the z turn.
Mat4 BodyFrame(const Node& n) {
    // Scale is left out because a Box2D body has none. It stays in the matrix that RelativeMatrix
    // builds and so ends up in the shapes themselves.
    Vec3 p = n.Position();
    Mat4 m = glm::translate(Mat4(1), p);
    return glm::rotate(m, ZAngle(n.Rotation()), Vec3(0, 0, 1));
}

// Collider-node local coordinates to body-local coordinates.
Mat4 RelativeMatrix(const Node& colliderNode, const Node& bodyNode) {
    // For a body at (5, 0) without a turn and a collider node at (7, 0) with scale 2, the local
    // point (1, 0) is (9, 0) in the world and (4, 0) on the body.
    return glm::inverse(BodyFrame(bodyNode)) * colliderNode.LocalToWorld();
}

// The tolerance absorbs the rounding that appears when both matrices are recomputed after the body
// has moved. With an exact test a moving body's colliders could be rebuilt at each sync, losing
// their contacts.
bool NearlyEqual(const Mat4& a, const Mat4& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::fabs(a[c][r] - b[c][r]) > 1e-4f) return false;
    return true;
}

// The point enters with z 0, and whatever z the matrix gives it is dropped.
Vec2 Apply(const Mat4& m, Vec2 p) {
    Vec4 v = m * Vec4(p.x, p.y, 0, 1);
    return {v.x, v.y};
}

bool PassesMask(const Collider2D* c, unsigned mask) {
    int layer = c->GetNode()->layer;
    // A layer outside 0..31 has no bit in the mask, and shifting by such an amount is undefined.
    // Otherwise layer 3 passes a mask of 8, as 8 >> 3 is 1.
    if (layer < 0 || layer > 31) return false;
    return (mask >> layer) & 1u;
}

// Reads back the pointer that Rebuild stores in the fixture definition.
Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

b2BodyType ToB2(BodyType2D t) {
    switch (t) {
        case BodyType2D::Kinematic:
            return b2_kinematicBody;
        case BodyType2D::Static:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}

}  // namespace

// ---------------------------------------------------------------- world state

struct Physics2D::Impl : b2ContactListener {
    Impl() : world(b2Vec2(0, -9.81f)) { world.SetContactListener(this); }
    // Runs before the members are destroyed, so the world no longer points at this listener when
    // it goes down itself.
    ~Impl() override { world.SetContactListener(nullptr); }

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    enum class Kind { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };
    // One queued contact change, seen from fixture A to fixture B. It holds Refs because a
    // collider may be destroyed between the Box2D callback and the delivery in Dispatch.
    struct Event {
        Kind kind;
        Ref<Collider2D> a, b;                // Box2D's fixture A and B
        Vec2 relativeVelocity{0, 0};         // b minus a
        std::vector<ContactPoint2D> points;  // normals from a toward b
    };
    // What ApplyMoves replaced for one body, so that FinishMoves can snap it to the target and
    // give back its earlier velocity.
    struct Restore {
        Ref<Rigidbody2D> rb;
        bool moved = false, turned = false;
        Vec2 target{0, 0};
        Vec2 velocity{0, 0};
        float angleTarget = 0, angularVelocity = 0;
    };

    b2World world;
    std::vector<Rigidbody2D*> bodies;
    std::vector<Collider2D*> colliders;
    // Filled from Box2D's contact callbacks and drained by Dispatch. The world is locked during a
    // step, so game hooks that create or destroy bodies have to wait until it is over.
    std::vector<Event> events;
    // Set while hooks run, so a step started from inside a hook leaves its events to the pass
    // already under way.
    bool dispatching = false;
};

// Everything that reaches into the components' private state.
struct Physics2DAccess {
    using Impl = Physics2D::Impl;

    // ----------------------------------------------------------- bodies

    static void PlaceSynced(Rigidbody2D& rb) {
        // Call this once node and body agree. Sync compares the node with the first pair to spot
        // moves by the game, WriteBack compares the body with the second to spot moves by the
        // simulation. The values are read back from their owners, so exact comparison works.
        Node* n = rb.GetNode();
        rb.syncedNodePosition = n->Position();
        rb.syncedNodeRotation = n->Rotation();
        rb.syncedBodyPosition = V2(rb.body->GetPosition());
        rb.syncedBodyAngle = rb.body->GetAngle();
    }

    // Box2D derives mass from density and area; this scales the result to the component's mass and
    // keeps the centre. Two unit boxes of density 1 and 3 weigh 4 together; with mass 2 they count
    // as 0.5 and 1.5.
    static void ApplyMass(Rigidbody2D& rb) {
        b2Body* b = rb.body;
        // Box2D gives mass to dynamic bodies only. appliedMass stays as it was, and a later switch
        // to dynamic brings ApplySettings back here.
        if (b->GetType() != b2_dynamicBody) return;
        // Starts from the fixtures' own mass again; otherwise the scaling would build on the
        // result of the previous call.
        b->ResetMassData();
        b2MassData md;
        b->GetMassData(&md);
        float mass = rb.mass > 0 ? rb.mass : 1.f;
        if (md.mass > 0) {
            float k = mass / md.mass;
            // I is about the body origin: take the centre part out, scale, put it back.
            float iCenter = md.I - md.mass * b2Dot(md.center, md.center);
            md.mass = mass;
            md.I = iCenter * k + mass * b2Dot(md.center, md.center);
        } else {
            // Without fixtures, or with densities of 0, there is no area to spread the mass over.
            // It sits at the body origin, and with zero inertia torques do not turn the body.
            md.mass = mass;
            md.center.SetZero();
            md.I = 0;
        }
        b->SetMassData(&md);
        rb.appliedMass = rb.mass;
    }

    // Passes on only the fields that differ from the last applied copy, because some Box2D setters
    // have side effects such as dropping contacts or resetting the mass.
    static void ApplySettings(Rigidbody2D& rb) {
        b2Body* b = rb.body;
        bool massStale = false;
        if (rb.bodyType != rb.appliedType) {
            // SetType destroys the body's contacts and recomputes its mass from the fixtures, so
            // the component's mass has to be applied again below.
            b->SetType(ToB2(rb.bodyType));
            rb.appliedType = rb.bodyType;
            massStale = true;
        }
        if (rb.fixedRotation != rb.appliedFixedRotation) {
            // This setter recomputes the mass as well, and it also stops the current spin.
            b->SetFixedRotation(rb.fixedRotation);
            rb.appliedFixedRotation = rb.fixedRotation;
            massStale = true;
        }
        if (rb.gravityScale != rb.appliedGravityScale) {
            b->SetGravityScale(rb.gravityScale);
            rb.appliedGravityScale = rb.gravityScale;
        }
        if (rb.linearDrag != rb.appliedLinearDrag) {
            // Negative drag counts as 0, but the raw field is recorded. Recording the clamped
            // value would make a negative field look changed at each sync.
            b->SetLinearDamping(std::max(0.f, rb.linearDrag));
            rb.appliedLinearDrag = rb.linearDrag;
        }
        if (rb.angularDrag != rb.appliedAngularDrag) {
            b->SetAngularDamping(std::max(0.f, rb.angularDrag));
            rb.appliedAngularDrag = rb.angularDrag;
        }
        if (rb.canSleep != rb.appliedCanSleep) {
            b->SetSleepingAllowed(rb.canSleep);
            rb.appliedCanSleep = rb.canSleep;
        }
        if (rb.bullet != rb.appliedBullet) {
            b->SetBullet(rb.bullet);
            rb.appliedBullet = rb.bullet;
        }
        // Comes last so that one mass calculation covers a changed type, a changed rotation lock
        // and a changed mass.
        if (massStale || rb.mass != rb.appliedMass) ApplyMass(rb);
    }

    // Creates the Box2D body from the node's pose and the component's fields, then takes over the
    // colliders it now owns. Does nothing if the body exists already.
    static void AddBody(Impl& w, Physics2D& sys, Rigidbody2D& rb) {
        if (rb.body) return;
        Node* n = rb.GetNode();
        b2BodyDef def;
        def.type = ToB2(rb.bodyType);
        def.position = B2(Vec2(n->Position()));
        def.angle = ZAngle(n->Rotation());
        def.fixedRotation = rb.fixedRotation;
        def.gravityScale = rb.gravityScale;
        def.linearDamping = std::max(0.f, rb.linearDrag);
        def.angularDamping = std::max(0.f, rb.angularDrag);
        def.allowSleep = rb.canSleep;
        def.bullet = rb.bullet;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
        rb.body = w.world.CreateBody(&def);
        rb.system = &sys;
        // The definition above already carries these values, so recording them as applied keeps
        // the first ApplySettings from setting them again.
        rb.appliedType = rb.bodyType;
        rb.appliedFixedRotation = rb.fixedRotation;
        rb.appliedGravityScale = rb.gravityScale;
        rb.appliedLinearDrag = rb.linearDrag;
        rb.appliedAngularDrag = rb.angularDrag;
        rb.appliedCanSleep = rb.canSleep;
        rb.appliedBullet = rb.bullet;
        PlaceSynced(rb);
        w.bodies.push_back(&rb);
        // Colliders below this node now belong to it.
        for (size_t i = 0; i < w.colliders.size(); ++i) {
            // FindOwner accepts only a Rigidbody2D that has a body, so this loop must follow
            // CreateBody. Colliders with a nearer body keep it, as their owner does not change.
            Collider2D* c = w.colliders[i];
            if (FindOwner(*c) != c->attachedTo) Rebuild(w, *c);
        }
        // Rebuild applies the mass for each collider it attaches; this call also covers a body
        // that gained none.
        ApplyMass(rb);
    }

    // Takes the body out of the world and rehomes its colliders. They are collected first and
    // rebuilt last, once rb.body is null and FindOwner passes over this component.
    static void RemoveBody(Impl& w, Rigidbody2D& rb) {
        if (!rb.body) return;
        std::vector<Collider2D*> moved;
        for (Collider2D* c : w.colliders)
            if (c->attachedTo == &rb) {
                // The fixtures must go while the body still lives: DestroyBody would free them and
                // leave dangling pointers in the collider's list.
                DestroyFixtures(*c);
                c->attachedTo = nullptr;
                moved.push_back(c);
            }
        w.world.DestroyBody(rb.body);
        rb.body = nullptr;
        rb.system = nullptr;
        // Requests still waiting are dropped, so a body made by enabling the component again does
        // not jump to an old target.
        rb.pendingMove = rb.pendingRotation = false;
        w.bodies.erase(std::remove(w.bodies.begin(), w.bodies.end(), &rb), w.bodies.end());
        // They fall back to an outer body or become static, unless they are going too.
        for (Collider2D* c : moved)
            if (!c->GetNode()->IsDestroying()) Rebuild(w, *c);
    }

    // ----------------------------------------------------------- colliders

    static Rigidbody2D* FindOwner(const Collider2D& c) {
        // Starts at the collider's own node and climbs. A disabled Rigidbody2D has no body and is
        // passed over, so the search can end at one further up. Null means the collider is static.
        for (const Node* n = c.GetNode(); n; n = n->Parent())
            for (auto& comp : n->Components())
                if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()); rb && rb->body) return rb;
        return nullptr;
    }

    static void DestroyFixtures(Collider2D& c) {
        // Box2D reports the end of every touching contact from here (EndContact).
        for (b2Fixture* f : c.fixtures) f->GetBody()->DestroyFixture(f);
        // The pointers are dead by now, and InWorld reads an empty list as having no shape.
        c.fixtures.clear();
    }

    // Turns one convex part, given in body coordinates, into a fixture; a part that is too small
    // is logged and skipped. The caller's definition supplies density, friction, sensor flag and
    // owner.
    static void AddPolygon(Collider2D& c, b2Body* body, b2FixtureDef& def,
                           const std::vector<Vec2>& part) {
        // Box2D welds points closer than half a slop and needs a real area; a part
        // below that is too small for the world.
        std::vector<b2Vec2> pts;
        // With Box2D's default slop of 0.005 this is 0.0025. The first point of a close group
        // stays and later ones are dropped.
        const float weld = 0.5f * b2_linearSlop;
        for (Vec2 p : part) {
            bool unique = true;
            for (const b2Vec2& q : pts)
                if (b2DistanceSquared(B2(p), q) < weld * weld) unique = false;
            if (unique) pts.push_back(B2(p));
        }
        std::vector<Vec2> kept;
        for (auto& q : pts) kept.push_back(V2(q));
        // Welding can leave fewer than three points or a sliver. The sign of the area is ignored,
        // since either winding is accepted.
        if (pts.size() < 3 || std::fabs(SignedArea2(kept)) < 4 * b2_epsilon) {
            Log("Collider2D: a shape part of \"" + c.GetNode()->name +
                "\" is too small for the physics world; left out");
            return;
        }
        b2PolygonShape shape;
        // The count is capped because Set does not take more vertices than Box2D's maximum.
        shape.Set(pts.data(),
                  static_cast<int32>(std::min<size_t>(pts.size(), b2_maxPolygonVertices)));
        // CreateFixture clones the shape, so a local one is enough. def keeps the stale pointer
        // afterwards, which is why def.shape is set again before each further fixture.
        def.shape = &shape;
        c.fixtures.push_back(body->CreateFixture(&def));
    }

    // Replaces all fixtures of a collider: finds its body, maps its shapes into body coordinates,
    // creates fixtures and records what they were built from. Old contacts end here; new ones are
    // found in the next contact update.
    static void Rebuild(Impl& w, Collider2D& c) {
        DestroyFixtures(c);
        Rigidbody2D* owner = FindOwner(c);
        Node* node = c.GetNode();
        b2Body* body = nullptr;
        const Node* bodyNode = nullptr;
        if (owner) {
            // Now that a Rigidbody2D carries the collider, its private static body has no use. Its
            // fixtures were destroyed above.
            if (c.ownBody) {
                w.world.DestroyBody(c.ownBody);
                c.ownBody = nullptr;
            }
            c.attachedTo = owner;
            body = owner->body;
            bodyNode = owner->GetNode();
        } else {
            c.attachedTo = nullptr;
            // An existing static body is reused; Sync moves it if the node has moved. A new one
            // starts at the node's pose, which is recorded so that Sync sees no difference.
            if (!c.ownBody) {
                b2BodyDef def;
                def.type = b2_staticBody;
                def.position = B2(Vec2(node->Position()));
                def.angle = ZAngle(node->Rotation());
                c.ownBody = w.world.CreateBody(&def);
                c.syncedNodePosition = node->Position();
                c.syncedNodeRotation = node->Rotation();
            }
            body = c.ownBody;
            bodyNode = node;
        }

        // For a static collider both nodes are the same, so position and z turn cancel out and
        // mainly the scale remains.
        Mat4 m = RelativeMatrix(*node, *bodyNode);
        ColliderShapes2D shapes;
        c.CollectShapes(shapes);
        bool moving = body->GetType() != b2_staticBody;

        b2FixtureDef def;
        // Negative values are treated as 0 here, while the fields keep what the game set.
        def.density = std::max(0.f, c.density);
        def.friction = std::max(0.f, c.friction);
        def.restitution = std::max(0.f, c.bounciness);
        def.isSensor = c.isTrigger;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&c);

        for (const auto& poly : shapes.polygons) {
            std::vector<Vec2> pts;
            pts.reserve(poly.size());
            // Points are mapped before decomposing, so the parts are convex and measured in the
            // size they have in the world, after scaling.
            for (Vec2 p : poly) pts.push_back(Apply(m, p));
            auto parts = DecomposeConvex(pts, b2_maxPolygonVertices);
            if (parts.empty() && poly.size() >= 3)
                Log("Collider2D: a polygon path of \"" + node->name + "\" has no area; left out");
            for (const auto& part : parts) AddPolygon(c, body, def, part);
        }
        // The first two columns are the node's scaled x and y axes. With scale (2, 3) the larger
        // length is 3, so a radius of 0.5 becomes 1.5.
        float scale = std::max(glm::length(Vec2(m[0])), glm::length(Vec2(m[1])));
        for (const auto& circle : shapes.circles) {
            b2CircleShape shape;
            shape.m_p = B2(Apply(m, circle.center));
            shape.m_radius = std::fabs(circle.radius) * scale;
            // A zero radius or zero scale leaves nothing to collide with, and the circle gets no
            // fixture.
            if (shape.m_radius <= 0) continue;
            def.shape = &shape;
            c.fixtures.push_back(body->CreateFixture(&def));
        }
        for (const auto& chain : shapes.chains) {
            // Writing the test as i + 1 < size keeps it correct for an empty chain, where size - 1
            // would wrap around.
            for (size_t i = 0; i + 1 < chain.size(); ++i) {
                Vec2 a = Apply(m, chain[i]), b = Apply(m, chain[i + 1]);
                Vec2 d = b - a;
                float len = glm::length(d);
                // Points this close together give no useful segment, and skipping them also keeps
                // the division by len below away from zero.
                if (len < b2_linearSlop) continue;
                if (!moving) {
                    b2EdgeShape shape;
                    shape.SetTwoSided(B2(a), B2(b));
                    def.shape = &shape;
                    c.fixtures.push_back(body->CreateFixture(&def));
                } else {
                    // Edges never touch edges in Box2D: a moving outline is made of thin boxes.
                    Vec2 nrm = Vec2(-d.y, d.x) / len * b2_linearSlop;
                    // For a = (0, 0) and b = (4, 0) the normal is (0, slop), giving corners (0,
                    // -slop), (4, -slop), (4, slop), (0, slop): a box two slops thick around the
                    // line.
                    AddPolygon(c, body, def, {a - nrm, b - nrm, b + nrm, a + nrm});
                }
            }
        }
        // Creating or destroying a fixture makes Box2D recompute the body's mass from densities,
        // so the component's mass is scaled in again.
        if (owner) ApplyMass(*owner);

        // From here on the state NeedsRebuild compares against is recorded. A value left out would
        // look changed at each sync and restart the contacts.
        c.shapeDirty = false;
        c.FieldsChanged();  // records the plain fields the shapes were built from
        c.builtTrigger = c.isTrigger;
        c.builtOffset = c.offset;
        c.builtDensity = c.density;
        c.builtFriction = c.friction;
        c.builtBounciness = c.bounciness;
        c.builtRelative = m;
        c.builtOnMovingBody = moving;
    }

    static void AddCollider(Impl& w, Physics2D& sys, Collider2D& c) {
        // A set system pointer means the collider is registered, so enabling it twice does not
        // list it twice.
        if (c.system) return;
        c.system = &sys;
        w.colliders.push_back(&c);
        Rebuild(w, c);
    }

    static void RemoveCollider(Impl& w, Collider2D& c) {
        if (!c.system) return;
        // Goes first, while the touch lists are intact: EndContact then removes this collider from
        // its partners' lists and queues the exit events.
        DestroyFixtures(c);
        if (c.ownBody) {
            w.world.DestroyBody(c.ownBody);
            c.ownBody = nullptr;
        }
        Rigidbody2D* owner = c.attachedTo;
        c.attachedTo = nullptr;
        c.system = nullptr;
        c.shapeDirty = true;
        w.colliders.erase(std::remove(w.colliders.begin(), w.colliders.end(), &c),
                          w.colliders.end());
        // Losing fixtures reset the owner's mass to what the remaining densities give. Skipped
        // when the owner has no body any more.
        if (owner && owner->body) ApplyMass(*owner);
    }

    static bool NeedsRebuild(Collider2D& c) {
        // Returning before FieldsChanged is fine for the records, because the Rebuild that follows
        // calls it too.
        if (c.shapeDirty || FindOwner(c) != c.attachedTo) return true;
        // Each test runs (FieldsChanged records as it compares).
        bool changed = c.FieldsChanged();
        changed |= c.isTrigger != c.builtTrigger || c.offset != c.builtOffset ||
                   c.density != c.builtDensity || c.friction != c.builtFriction ||
                   c.bounciness != c.builtBounciness;
        const Node* bodyNode = c.attachedTo ? c.attachedTo->GetNode() : c.GetNode();
        // Catches a node moved, turned or scaled relative to its body. A static collider is
        // compared with itself, so plain movement does not rebuild it; Sync just moves its body.
        if (!NearlyEqual(RelativeMatrix(*c.GetNode(), *bodyNode), c.builtRelative)) changed = true;
        // Polylines are built as edges on a static body and as thin boxes on a moving one, so a
        // change between the two needs new fixtures.
        if (c.attachedTo && (c.attachedTo->body->GetType() != b2_staticBody) != c.builtOnMovingBody)
            changed = true;
        return changed;
    }

    // ----------------------------------------------------------- sync and step

    static void Sync(Impl& w) {
        // Bodies come before colliders because ApplySettings may change a body's type, which
        // NeedsRebuild then looks at.
        for (Rigidbody2D* rb : w.bodies) {
            ApplySettings(*rb);
            Node* n = rb->GetNode();
            Vec3 p = n->Position();
            Quat q = n->Rotation();
            // WriteBack records the pose it writes, so a difference here comes from somewhere else
            // than this body's own simulation.
            if (p != rb->syncedNodePosition || q != rb->syncedNodeRotation) {
                // The game placed the node: the body jumps there.
                rb->body->SetTransform(B2(Vec2(p)), ZAngle(q));
                // A sleeping body is not simulated and would hang at its new place without this.
                rb->body->SetAwake(true);
                PlaceSynced(*rb);
            }
        }
        // Rebuild may change fixtures and bodies but not this list, so indices stay valid.
        for (size_t i = 0; i < w.colliders.size(); ++i) {
            Collider2D* c = w.colliders[i];
            if (NeedsRebuild(*c)) Rebuild(w, *c);
            // A static collider follows its node by moving the whole body, which leaves its
            // fixtures in place.
            if (c->ownBody) {
                Node* n = c->GetNode();
                Vec3 p = n->Position();
                Quat q = n->Rotation();
                if (p != c->syncedNodePosition || q != c->syncedNodeRotation) {
                    c->ownBody->SetTransform(B2(Vec2(p)), ZAngle(q));
                    c->syncedNodePosition = p;
                    c->syncedNodeRotation = q;
                }
            }
        }
    }

    // Turns MovePosition and MoveRotation requests into velocities that cover the distance in one
    // step, so the body meets contacts on the way. A target 0.1 away with dt 0.02 gives a speed of
    // 5.
    static std::vector<Impl::Restore> ApplyMoves(Impl& w, float dt) {
        std::vector<Impl::Restore> restores;
        for (Rigidbody2D* rb : w.bodies) {
            if (!rb->pendingMove && !rb->pendingRotation) continue;
            b2Body* b = rb->body;
            Impl::Restore r;
            r.rb = rb;
            // Static bodies do not respond to velocity, so they are placed directly.
            bool placeOnly = b->GetType() == b2_staticBody;
            if (rb->pendingMove) {
                Vec2 d = rb->moveTarget - V2(b->GetPosition());
                // Box2D cuts a body's travel per step at b2_maxTranslation, so a longer move would
                // fall short; it is placed at the target instead. The 0.99 keeps rounding from
                // reaching the limit.
                if (placeOnly || glm::length(d) >= 0.99f * b2_maxTranslation) {
                    b->SetTransform(B2(rb->moveTarget), b->GetAngle());
                } else {
                    r.moved = true;
                    r.target = rb->moveTarget;
                    r.velocity = V2(b->GetLinearVelocity());
                    b->SetLinearVelocity(B2(d / dt));
                }
            }
            if (rb->pendingRotation) {
                float da = rb->rotationTarget - b->GetAngle();
                // Turns near Box2D's per-step rotation limit are placed for the same reason, as
                // are turns of a body with locked rotation.
                if (placeOnly || rb->fixedRotation || std::fabs(da) >= 0.99f * b2_maxRotation) {
                    b->SetTransform(b->GetPosition(), rb->rotationTarget);
                } else {
                    r.turned = true;
                    r.angleTarget = rb->rotationTarget;
                    r.angularVelocity = b->GetAngularVelocity();
                    b->SetAngularVelocity(da / dt);
                }
            }
            // A request lasts for one step. The body is woken, since a sleeping one would not
            // carry the move out.
            rb->pendingMove = rb->pendingRotation = false;
            b->SetAwake(true);
            // Moves that were placed have no borrowed velocity to give back and need no entry.
            if (r.moved || r.turned) restores.push_back(r);
        }
        return restores;
    }

    // Second half of a move, run right after the step: removes small rounding errors at the target
    // and restores the velocities saved by ApplyMoves.
    static void FinishMoves(std::vector<Impl::Restore>& restores) {
        for (auto& r : restores) {
            Rigidbody2D* rb = r.rb.Get();
            if (!rb || !rb->body) continue;
            b2Body* b = rb->body;
            b2Vec2 pos = b->GetPosition();
            float angle = b->GetAngle();
            // Land exactly on the target unless a contact held the body back.
            bool snap = false;
            // Integrating d / dt over dt can miss by a rounding error. A body that ended farther
            // away than this stays where the step left it.
            if (r.moved && b2Distance(pos, B2(r.target)) <= 1e-4f) {
                pos = B2(r.target);
                snap = true;
            }
            if (r.turned && std::fabs(angle - r.angleTarget) <= 1e-5f) {
                angle = r.angleTarget;
                snap = true;
            }
            if (snap) b->SetTransform(pos, angle);
            // Without this the body would keep flying at the speed borrowed for the move.
            if (r.moved) b->SetLinearVelocity(B2(r.velocity));
            if (r.turned) b->SetAngularVelocity(r.angularVelocity);
        }
    }

    // Copies simulated poses to the nodes, leaving alone bodies that did not move, such as
    // sleeping ones.
    static void WriteBack(Impl& w) {
        for (Rigidbody2D* rb : w.bodies) {
            b2Body* b = rb->body;
            Vec2 p = V2(b->GetPosition());
            float a = b->GetAngle();
            if (p == rb->syncedBodyPosition && a == rb->syncedBodyAngle) continue;
            Node* n = rb->GetNode();
            // The simulation knows nothing of z, so the node keeps its own.
            if (p != rb->syncedBodyPosition) n->SetPosition(Vec3(p, n->Position().z));
            // Only the change of angle is applied, so a tilt about other axes survives. A body
            // going from 0.5 to 0.7 radians turns its node by 0.2 about the world's z axis.
            if (a != rb->syncedBodyAngle)
                n->SetRotation(glm::angleAxis(a - rb->syncedBodyAngle, Vec3(0, 0, 1)) *
                               n->Rotation());
            // Records the written pose; otherwise the next Sync would take it for a move by the
            // game.
            PlaceSynced(*rb);
        }
    }

    // ----------------------------------------------------------- contact events

    // Returns true when the pair starts touching with this fixture pair.
    static bool AddTouch(Collider2D& self, Collider2D& other) {
        // A collider with several fixtures can touch another through several pairs. The count goes
        // 1, 2, and so on, and only the step to 1 reports a new touch.
        for (auto& t : self.touching)
            if (t.other == &other) return ++t.count == 1;
        self.touching.push_back({&other, 1});
        return true;
    }

    // Returns true when the pair stops touching with this fixture pair.
    static bool RemoveTouch(Collider2D& self, Collider2D& other) {
        for (size_t i = 0; i < self.touching.size(); ++i)
            if (self.touching[i].other == &other) {
                // With two pairs touching, the first end lowers the count to 1 and returns false;
                // the second removes the entry and returns true.
                if (--self.touching[i].count > 0) return false;
                self.touching.erase(self.touching.begin() + static_cast<long>(i));
                return true;
            }
        // An unknown partner changes nothing and produces no exit event.
        return false;
    }

    static void OnBegin(Impl& w, b2Contact* contact) {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        if (!a || !b || a == b) return;
        // Both lists change together, so their counts match and one result decides for the pair.
        bool first = AddTouch(*a, *b);
        AddTouch(*b, *a);
        if (!first) return;
        bool trigger = fa->IsSensor() || fb->IsSensor();
        Impl::Event e{trigger ? Impl::Kind::TriggerEnter : Impl::Kind::CollisionEnter, a, b};
        b2Body* ba = fa->GetBody();
        b2Body* bb = fb->GetBody();
        // Velocity of the body centres, kept for triggers and for contacts without points.
        e.relativeVelocity = V2(bb->GetLinearVelocity() - ba->GetLinearVelocity());
        if (!trigger) {
            b2WorldManifold wm;
            // Turns the contact's local data into world points, with the normal pointing from
            // fixture A to fixture B. Sensors have no such data, hence the check above.
            contact->GetWorldManifold(&wm);
            int count = contact->GetManifold()->pointCount;
            for (int i = 0; i < count; ++i)
                e.points.push_back({V2(wm.points[i]), V2(wm.normal), wm.separations[i]});
            // Measured at the first contact point, so spin counts as well: a body turning in place
            // still has speed at its rim.
            if (count > 0)
                e.relativeVelocity = V2(bb->GetLinearVelocityFromWorldPoint(wm.points[0]) -
                                        ba->GetLinearVelocityFromWorldPoint(wm.points[0]));
        }
        w.events.push_back(std::move(e));
    }

    // Mirror of OnBegin. It also runs when fixtures are destroyed outside a step; those exits wait
    // in the queue for the next Dispatch.
    static void OnEnd(Impl& w, b2Contact* contact) {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        if (!a || !b || a == b) return;
        bool last = RemoveTouch(*a, *b);
        RemoveTouch(*b, *a);
        if (!last) return;
        bool trigger = fa->IsSensor() || fb->IsSensor();
        // Exit events carry no points and a relative velocity of zero.
        w.events.push_back({trigger ? Impl::Kind::TriggerExit : Impl::Kind::CollisionExit, a, b});
    }

    // Calls the hook on the enabled components of the collider's node and, when its body
    // sits on another node, of the body's node too.
    template <class Hook>
    static void Deliver(Collider2D& self, Hook&& hook) {
        Node* nodes[2] = {self.GetNode(), nullptr};
        // The body's node is added only when it differs, so components on a shared node are not
        // called twice.
        if (self.attachedTo && self.attachedTo->GetNode() != nodes[0])
            nodes[1] = self.attachedTo->GetNode();
        for (Node* raw : nodes) {
            if (!raw) continue;
            // A hook may destroy the node it runs on; the Ref goes empty then and ends the loop.
            Ref<Node> node(raw);
            // The component count is read anew on each pass because hooks may add or remove
            // components.
            for (size_t i = 0; node && i < node->Components().size(); ++i) {
                // Checked before each call, so a hook that deactivates the node keeps the
                // remaining components from hearing of this contact.
                if (node->IsDestroying() || !node->ActiveInHierarchy()) break;
                Component* comp = node->Components()[i].get();
                if (comp->IsDestroying() || !comp->IsActiveAndEnabled()) continue;
                hook(*comp);
            }
        }
    }

    static void Dispatch(Impl& w) {
        if (w.dispatching) return;
        w.dispatching = true;
        // Hooks may end contacts (deactivating a marker); those exits join this pass.
        for (size_t i = 0; i < w.events.size(); ++i) {
            // A copy, because a hook can append events and make the vector reallocate under a
            // reference.
            Impl::Event e = w.events[i];
            // Side 0 tells a about b, side 1 tells b about a.
            for (int side = 0; side < 2; ++side) {
                Collider2D* self = side == 0 ? e.a.Get() : e.b.Get();
                Collider2D* other = side == 0 ? e.b.Get() : e.a.Get();
                // If one of the two is gone the event ends here, since there is no partner left to
                // report.
                if (!self || !other) break;
                // One component's hook may destroy the other collider; the check in the lambdas
                // then spares the rest a dead pointer.
                Ref<Collider2D> otherRef(other);
                switch (e.kind) {
                    case Impl::Kind::TriggerEnter:
                        Deliver(*self, [&](Component& c) {
                            if (otherRef) c.OnTriggerEnter2D(otherRef.Get());
                        });
                        break;
                    case Impl::Kind::TriggerExit:
                        Deliver(*self, [&](Component& c) {
                            if (otherRef) c.OnTriggerExit2D(otherRef.Get());
                        });
                        break;
                    case Impl::Kind::CollisionEnter:
                    case Impl::Kind::CollisionExit: {
                        Collision2D col;
                        col.collider = other;
                        col.otherCollider = self;
                        col.rigidbody = other->attachedTo;
                        col.otherRigidbody = self->attachedTo;
                        col.node = other->GetNode();
                        // The event stores b minus a. For side 0 that is already other minus self;
                        // for side 1 the sign flips it to mean the same.
                        float sign = side == 0 ? 1.f : -1.f;
                        col.relativeVelocity = e.relativeVelocity * sign;
                        // Stored normals run from a to b. After the sign they point from the other
                        // collider to the one being told, on both sides: a box resting on ground
                        // gets an upward normal.
                        for (const auto& p : e.points)
                            col.contacts.push_back({p.point, -p.normal * sign, p.separation});
                        bool enter = e.kind == Impl::Kind::CollisionEnter;
                        Deliver(*self, [&](Component& c) {
                            if (!otherRef) return;
                            if (enter)
                                c.OnCollisionEnter2D(col);
                            else
                                c.OnCollisionExit2D(col);
                        });
                        break;
                    }
                }
            }
        }
        // Cleared only after the loop, which has also handled the events that hooks appended.
        w.events.clear();
        w.dispatching = false;
    }

    static void Detach(Impl& w) {
        // The world goes first when the engine resets; components left behind forget it.
        for (Collider2D* c : w.colliders) {
            // The lists are emptied without destroying fixtures singly, because the world frees
            // them itself. No exit events result, and a null system makes later OnDisable and
            // destructor calls do nothing.
            c->fixtures.clear();
            c->touching.clear();
            c->ownBody = nullptr;
            c->attachedTo = nullptr;
            c->system = nullptr;
        }
        for (Rigidbody2D* rb : w.bodies) {
            rb->body = nullptr;
            rb->system = nullptr;
        }
        w.colliders.clear();
        w.bodies.clear();
    }
};

void Physics2D::Impl::BeginContact(b2Contact* contact) {
    Physics2DAccess::OnBegin(*this, contact);
}
void Physics2D::Impl::EndContact(b2Contact* contact) {
    Physics2DAccess::OnEnd(*this, contact);
}

// ---------------------------------------------------------------- Physics2D

Physics2D::Physics2D() : impl(std::make_unique<Impl>()) {}

Physics2D::~Physics2D() {
    // Turned off first so that tearing down the world cannot report contacts to components that
    // have been detached.
    impl->world.SetContactListener(nullptr);
    Physics2DAccess::Detach(*impl);
}

Physics2D& Physics2D::Get() {
    return Engine::Get().GetSystem<Physics2D>();
}

void Physics2D::SetGravity(Vec2 g) {
    // Box2D does not wake bodies for this, so a sleeping one feels the new gravity once something
    // wakes it.
    impl->world.SetGravity(B2(g));
}
Vec2 Physics2D::Gravity() const {
    return V2(impl->world.GetGravity());
}

// Brings bodies and shapes up to the current nodes and fields, so queries between steps see recent
// changes. Exits caused by a rebuild are queued, not delivered here.
void Physics2D::SyncTransforms() {
    Physics2DAccess::Sync(*impl);
}

// Game changes go in first, then moves, the step and the contact update. Nodes are written before
// hooks run, so a hook sees the positions the step reached.
void Physics2D::PhysicsStep(float dt) {
    // Also protects ApplyMoves, which divides by dt.
    if (dt <= 0) return;
    Physics2DAccess::Sync(*impl);
    auto restores = Physics2DAccess::ApplyMoves(*impl, dt);
    impl->world.Step(dt, std::max(1, velocityIterations), std::max(1, positionIterations));
    // Must precede the contact update below, so contacts are judged at the final, snapped
    // positions.
    Physics2DAccess::FinishMoves(restores);
    // Box2D updates contacts at the start of a step, before moving: bring them up to the
    // positions reached, so a move into a marker is reported in the frame it happens.
    // The manager is the world's own (only its getter is const).
    auto& contacts = const_cast<b2ContactManager&>(impl->world.GetContactManager());
    // Finds pairs whose bounds have come to overlap; Collide then tests the shapes and calls
    // BeginContact and EndContact.
    contacts.FindNewContacts();
    contacts.Collide();
    Physics2DAccess::WriteBack(*impl);
    Physics2DAccess::Dispatch(*impl);
}

int Physics2D::BodyCount() const {
    // Includes the static bodies made for colliders without a Rigidbody2D.
    return impl->world.GetBodyCount();
}

// One collider may count several times, for example a concave polygon split into parts.
int Physics2D::FixtureCount() const {
    int n = 0;
    for (const b2Body* b = impl->world.GetBodyList(); b; b = b->GetNext())
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
    return n;
}

// Counts fixture pairs, not collider pairs. Box2D's list also holds pairs with overlapping bounds
// only, which the check leaves out.
int Physics2D::TouchingContactCount() const {
    int n = 0;
    for (const b2Contact* c = impl->world.GetContactList(); c; c = c->GetNext())
        if (c->IsTouching()) ++n;
    return n;
}

// ---------------------------------------------------------------- queries

namespace {

// Gathers candidates by bounding box; callers still have to test the real shape. Returning true
// keeps the search going.
struct FixtureQuery : b2QueryCallback {
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* f) override {
        found.push_back(f);
        return true;
    }
};

// Collects ray hits in one of two modes: all of them, or just the nearest. The value returned to
// Box2D steers how the ray continues.
struct RayQuery : b2RayCastCallback {
    unsigned mask = 0;
    bool triggers = true;
    bool all = false;
    std::vector<RaycastHit2D> hits;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
        Collider2D* c = ColliderOf(f);
        if (!c || !PassesMask(c, mask) || (f->IsSensor() && !triggers)) return -1;  // ignore, go on
        RaycastHit2D h;
        h.point = V2(point);
        h.normal = V2(normal);
        h.fraction = fraction;
        h.collider = c;
        if (all) {
            hits.push_back(h);
            // Returning 1 leaves the ray at full length, so farther fixtures are reported too, in
            // no set order.
            return 1;
        }
        // The ray has been clipped at the previous hit, so this one is at least as near and
        // replaces it.
        hits.assign(1, h);
        return fraction;  // clip: only nearer hits from now on
    }
};

}  // namespace

Collider2D* Physics2D::OverlapPoint(Vec2 point, unsigned layerMask) {
    SyncTransforms();
    FixtureQuery q;
    b2AABB box;
    // A tiny box stands in for the point, as the broad phase searches areas.
    box.lowerBound = B2(point - Vec2(1e-4f));
    box.upperBound = B2(point + Vec2(1e-4f));
    impl->world.QueryAABB(&q, box);
    for (b2Fixture* f : q.found) {
        Collider2D* c = ColliderOf(f);
        if (!c || !PassesMask(c, layerMask) || (f->IsSensor() && !queriesHitTriggers)) continue;
        // The first match in query order wins, which need not be the topmost. Box2D edges contain
        // no points, so a static polyline is not found.
        if (f->TestPoint(B2(point))) return c;
    }
    return nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 center, float radius,
                                                     unsigned layerMask) {
    SyncTransforms();
    std::vector<Collider2D*> out;
    if (radius < 0) {
        Log("Physics2D.OverlapCircle: negative radius");
        return out;
    }
    FixtureQuery q;
    b2AABB box;
    box.lowerBound = B2(center - Vec2(radius));
    box.upperBound = B2(center + Vec2(radius));
    impl->world.QueryAABB(&q, box);
    b2CircleShape circle;
    circle.m_radius = radius;
    b2Transform at;
    // The circle's own centre is at its origin, so the transform alone puts it in place.
    at.Set(B2(center), 0);
    for (b2Fixture* f : q.found) {
        Collider2D* c = ColliderOf(f);
        if (!c || !PassesMask(c, layerMask) || (f->IsSensor() && !queriesHitTriggers)) continue;
        // A collider already found through another fixture is not tested or listed again.
        if (std::find(out.begin(), out.end(), c) != out.end()) continue;
        bool hit = false;
        for (int32 i = 0; i < f->GetShape()->GetChildCount() && !hit; ++i)
            hit = b2TestOverlap(&circle, 0, f->GetShape(), i, at, f->GetBody()->GetTransform());
        if (hit) out.push_back(c);
    }
    return out;
}

Collider2D* Physics2D::OverlapCircle(Vec2 center, float radius, unsigned layerMask) {
    auto all = OverlapCircleAll(center, radius, layerMask);
    // The first in query order, not the one nearest to the centre.
    return all.empty() ? nullptr : all.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance,
                                                unsigned layerMask) {
    SyncTransforms();
    float len = glm::length(direction);
    // Written as a negation so that a NaN distance is turned away as well. Only a zero direction
    // is logged.
    if (len <= 0 || !(distance > 0)) {
        if (len <= 0) Log("Physics2D.Raycast: zero direction");
        return {};
    }
    Vec2 dir = direction / len;
    RayQuery q;
    q.mask = layerMask;
    q.triggers = queriesHitTriggers;
    q.all = true;
    impl->world.RayCast(&q, B2(origin), B2(origin + dir * distance));
    // Nearest first, one hit per collider.
    std::sort(q.hits.begin(), q.hits.end(),
              [](auto& a, auto& b) { return a.fraction < b.fraction; });
    std::vector<RaycastHit2D> out;
    // After sorting, the first hit of a collider is its nearest, so later ones from its other
    // fixtures are dropped.
    for (auto& h : q.hits) {
        bool seen = false;
        for (auto& o : out) seen |= o.collider == h.collider;
        if (seen) continue;
        // The ray was cast at full length distance, so a fraction of 0.25 over distance 8 means 2
        // units.
        h.distance = h.fraction * distance;
        out.push_back(h);
    }
    return out;
}

std::optional<RaycastHit2D> Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance,
                                               unsigned layerMask) {
    SyncTransforms();
    float len = glm::length(direction);
    if (len <= 0 || !(distance > 0)) {
        if (len <= 0) Log("Physics2D.Raycast: zero direction");
        return std::nullopt;
    }
    Vec2 dir = direction / len;
    // all stays false here, so the ray is clipped at each hit and one result remains at the end.
    RayQuery q;
    q.mask = layerMask;
    q.triggers = queriesHitTriggers;
    impl->world.RayCast(&q, B2(origin), B2(origin + dir * distance));
    if (q.hits.empty()) return std::nullopt;
    RaycastHit2D h = q.hits.front();
    h.distance = h.fraction * distance;
    return h;
}

// ---------------------------------------------------------------- Collision2D

std::string_view Collision2D::Tag() const {
    // The node comes first; the collider's node is the fallback, and without either the tag is
    // empty.
    if (node) return node->tag;
    if (collider && collider->GetNode()) return collider->GetNode()->tag;
    return {};
}

// ---------------------------------------------------------------- Collider2D

Collider2D::~Collider2D() {
    // Covers destruction while still registered. After OnDisable the system is null and nothing is
    // left to do.
    if (system) Physics2DAccess::RemoveCollider(system->GetImpl(), *this);
}

void Collider2D::OnEnable() {
    Physics2D& sys = Physics2D::Get();
    // Fixtures are built at once, but enter events come with the next step.
    Physics2DAccess::AddCollider(sys.GetImpl(), sys, *this);
}

void Collider2D::OnDisable() {
    if (system) Physics2DAccess::RemoveCollider(system->GetImpl(), *this);
}

bool Collider2D::InWorld() const {
    // A collider can be registered and still have no fixtures, for example a polyline with fewer
    // than two points.
    return system != nullptr && !fixtures.empty();
}

Rigidbody2D* Collider2D::AttachedRigidbody() const {
    return attachedTo;
}

bool Collider2D::IsTouching(const Collider2D* other) const {
    for (auto& t : touching)
        if (t.other == other) return true;
    return false;
}

bool Collider2D::IsTouchingTag(std::string_view tag) const {
    for (auto& t : touching)
        if (t.other->GetNode() && t.other->GetNode()->tag == tag) return true;
    return false;
}

std::vector<Collider2D*> Collider2D::Touching() const {
    std::vector<Collider2D*> out;
    for (auto& t : touching) out.push_back(t.other);
    return out;
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    // May rebuild this collider and replace its fixtures, so it has to come before the loop.
    if (system) system->SyncTransforms();
    for (b2Fixture* f : fixtures)
        if (f->TestPoint(B2(worldPoint))) return true;
    return false;
}

// ---------------------------------------------------------------- Rigidbody2D

Rigidbody2D::~Rigidbody2D() {
    if (system) Physics2DAccess::RemoveBody(system->GetImpl(), *this);
}

void Rigidbody2D::OnEnable() {
    Physics2D& sys = Physics2D::Get();
    Physics2DAccess::AddBody(sys.GetImpl(), sys, *this);
}

void Rigidbody2D::OnDisable() {
    if (system) Physics2DAccess::RemoveBody(system->GetImpl(), *this);
}

Vec2 Rigidbody2D::Position() const {
    // The body's own pose, which can lag behind a node the game has just moved until the next
    // sync. Without a body the node answers.
    if (body) return V2(body->GetPosition());
    return GetNode() ? Vec2(GetNode()->Position()) : Vec2(0);
}

float Rigidbody2D::Rotation() const {
    // Box2D does not wrap angles, so after several turns this can exceed 360. The node fallback
    // stays within -180 to 180.
    if (body) return body->GetAngle() * kRad2Deg;
    return GetNode() ? ZAngle(GetNode()->Rotation()) * kRad2Deg : 0.f;
}

Vec2 Rigidbody2D::Velocity() const {
    return body ? V2(body->GetLinearVelocity()) : Vec2(0);
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    // Without a body, as while disabled, the value is dropped and not kept for later.
    if (body) body->SetLinearVelocity(B2(v));
}

float Rigidbody2D::AngularVelocity() const {
    return body ? body->GetAngularVelocity() * kRad2Deg : 0.f;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (body) body->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

void Rigidbody2D::MovePosition(Vec2 target) {
    // Only stores the request for the next step; a second call before it replaces the first.
    pendingMove = true;
    moveTarget = target;
}

void Rigidbody2D::MoveRotation(float degrees) {
    pendingRotation = true;
    // Kept in radians, the unit of Box2D's body angle that ApplyMoves subtracts.
    rotationTarget = degrees * kDeg2Rad;
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (!body) return;
    // An impulse changes the velocity at once by impulse / mass, while a force acts over the
    // coming step. Both act at the centre of mass, so they cause no spin, and both wake the body.
    if (mode == ForceMode2D::Impulse)
        body->ApplyLinearImpulseToCenter(B2(force), true);
    else
        body->ApplyForceToCenter(B2(force), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!body) return;
    // Same split as AddForce: an impulse changes the spin at once, a torque works through the next
    // step.
    if (mode == ForceMode2D::Impulse)
        body->ApplyAngularImpulse(torque, true);
    else
        body->ApplyTorque(torque, true);
}

bool Rigidbody2D::IsAwake() const {
    return body && body->IsAwake();
}

void Rigidbody2D::WakeUp() {
    if (body) body->SetAwake(true);
}

}  // namespace platform
