// The 3D world: ray casts against boxes and meshes with layer masks, falling and resting,
// node/body sync, forces.
#include "platform/physics3d/physics3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/physics3d/box_collider.h"
#include "platform/physics3d/capsule_collider.h"
#include "platform/physics3d/mesh_collider.h"
#include "platform/physics3d/rigidbody.h"
#include "platform/physics3d/sphere_collider.h"

namespace {

using namespace platform;

class Physics3DTest : public testsupport::EngineTest {
protected:
    // The collider is static until a test adds a Rigidbody to the node. The size is a full extent
    // centred on the node, so a 1 x 1 x 1 box at the origin spans -0.5 to 0.5 on each axis.
    Node* Box(const char* name, Vec3 at, Vec3 size, std::string tag = "Untagged") {
        Node* n = Node::Create(name);
        n->tag = std::move(tag);
        n->SetPosition(at);
        n->AddComponent<BoxCollider>()->size = size;
        return n;
    }
    // A 2 x 2 square in the node's x-z plane, two triangles.
    Node* Floor(const char* name, Vec3 at) {
        Node* n = Node::Create(name);
        n->tag = "floor";
        n->SetPosition(at);
        // The two triangles share the diagonal from (-1, -1) to (1, 1) in x and z. By the
        // right-hand rule their winding points down, yet the ray test expects an upward normal
        // from above and a downward one from below: a mesh hit reports the face turned towards the
        // ray.
        n->AddComponent<MeshCollider>()->SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}},
                                                 {0, 1, 2, 0, 2, 3});
        return n;
    }
    // Compares each axis by itself, so a failure names the component that is off.
    static void ExpectVec(const Vec3& got, const Vec3& want, float eps = 1e-4f) {
        EXPECT_NEAR(got.x, want.x, eps);
        EXPECT_NEAR(got.y, want.y, eps);
        EXPECT_NEAR(got.z, want.z, eps);
    }
};

TEST_F(Physics3DTest, RayHitsBoxAndMeshAtTheExpectedPointAndNormal) {
    // The second ray has a direction of length 2, yet its distance is 4.5, from x = 5 to the face
    // at 0.5. Distances are therefore world units and not multiples of the direction. The ray from
    // above meets the floor exactly on the edge its two triangles share, where a gap between them
    // would show as a miss.
    struct Case {
        const char* name;
        Ray ray;
        Vec3 point, normal;
        float distance;
    } cases[] = {
        {"box from the front (z forward)",
         {{0, 0, -5}, {0, 0, 1}},
         {0, 0, -0.5f},
         {0, 0, -1},
         4.5f},
        {"box from the right", {{5, 0.2f, 0}, {-2, 0, 0}}, {0.5f, 0.2f, 0}, {1, 0, 0}, 4.5f},
        {"mesh from above", {{3.5f, 4, 0.5f}, {0, -1, 0}}, {3.5f, -1, 0.5f}, {0, 1, 0}, 5},
        {"mesh from below: its other face",
         {{3.5f, -4, 0}, {0, 1, 0}},
         {3.5f, -1, 0},
         {0, -1, 0},
         3},
    };
    Box("Box", {0, 0, 0}, {1, 1, 1});
    Floor("Floor", {3, -1, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = Physics3D::Get().Raycast(c.ray);
        ASSERT_TRUE(hit);
        ExpectVec(hit->point, c.point);
        ExpectVec(hit->normal, c.normal);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        EXPECT_EQ(hit->node, hit->collider->GetNode());
    }
    // The near face is 4.5 away, so a limit of 4.4 ends the ray just before it.
    EXPECT_FALSE(Physics3D::Get().Raycast({{0, 0, -5}, {0, 0, 1}}, 4.4f)) << "short of the box";
    EXPECT_FALSE(Physics3D::Get().Raycast({{0, 5, 0}, {0, 1, 0}})) << "pointing away";
}

TEST_F(Physics3DTest, LayerMaskEnabledAndActiveDecideWhatTheRaySees) {
    Node* front = Box("Front", {0, 0, 0}, {1, 1, 1}, "RightArea");
    Node* back = Box("Back", {0, 0, 3}, {1, 1, 1}, "floor");
    auto& phys = Physics3D::Get();
    Ray ray{{0, 0, -5}, {0, 0, 1}};
    EXPECT_EQ(phys.Raycast(ray)->node, front);

    front->layer = 2;  // the "ignore ray casts" layer is out of the default mask
    // The mask holds one bit per layer. With bit 2 missing from the default mask the ray passes
    // through the front box and reports the one behind it.
    EXPECT_EQ(phys.Raycast(ray)->node, back);
    EXPECT_EQ(phys.Raycast(ray, 1e6f, kAllLayers)->node, front);
    EXPECT_EQ(phys.Raycast(ray, 1e6f, 1u << 2)->node, front);

    front->layer = 0;
    front->GetComponent<BoxCollider>()->SetEnabled(false);  // a filled heel hole
    // No step runs between the change and the ray, so enabling and disabling must reach queries at
    // once.
    EXPECT_EQ(phys.Raycast(ray)->node, back);
    front->GetComponent<BoxCollider>()->SetEnabled(true);
    back->SetActive(false);
    auto all = phys.RaycastAll(ray);
    ASSERT_EQ(all.size(), 1u);
    back->SetActive(true);
    all = phys.RaycastAll(ray);
    ASSERT_EQ(all.size(), 2u);
    // Hits come back nearest first: the front face at z = -0.5 is 4.5 away, the back box's face at
    // z = 2.5 is 7.5 away.
    EXPECT_EQ(all[0].node, front);
    EXPECT_EQ(all[1].node, back);
    EXPECT_LT(all[0].distance, all[1].distance);
}

TEST_F(Physics3DTest, TriggerIsSeenByRaysButStopsNothing) {
    Node* hole = Box("Hole", {0, 0, 0}, {2, 0.2f, 2}, "HeelHole");
    hole->GetComponent<BoxCollider>()->isTrigger = true;
    Node* ball = Node::Create("Ball");
    ball->SetPosition({0, 2, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.2f;
    ball->AddComponent<Rigidbody>();
    auto& phys = Physics3D::Get();
    // At x = 0.8 the ray is inside the box's half width of 1 but clear of the ball, which has
    // radius 0.2 around x = 0. The trigger is thus the one thing it can meet.
    Ray down{{0.8f, 5, 0}, {0, -1, 0}};
    ASSERT_TRUE(phys.Raycast(down));
    EXPECT_EQ(phys.Raycast(down)->node, hole);
    // The switch belongs to the world and affects queries. The ball below passes through the
    // trigger whatever its value.
    phys.queriesHitTriggers = false;
    EXPECT_FALSE(phys.Raycast(down));
    Step(60);
    // A solid box would hold the ball's centre at 0.1 + 0.2 = 0.3, so anything below -1 means it
    // went through.
    EXPECT_LT(ball->Position().y, -1.f) << "falls through the trigger";
}

TEST_F(Physics3DTest, StaticColliderFollowsItsNodeAndScale) {
    Node* box = Box("Box", {0, 0, 0}, {1, 1, 1});
    auto& phys = Physics3D::Get();
    // Node changes must be visible to the next ray without a step. Scaled by 4, the box has a half
    // width of 2, so its near face is at 10 - 2 = 8.
    box->SetPosition({10, 0, 0});
    box->SetLocalScale({4, 1, 1});
    auto hit = phys.Raycast({{0, 0, 0}, {1, 0, 0}});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.x, 8.f, 1e-4f);
}

TEST_F(Physics3DTest, DynamicBodyFallsOntoStaticBoxAndRests) {
    // A height of 1 centred at -0.5 puts the top at y = 0, so the crate, with a half height of
    // 0.5, comes to rest with its centre at 0.5.
    Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    Node* crate = Box("Crate", {0, 3, 0}, {1, 1, 1});
    auto* rb = crate->AddComponent<Rigidbody>();
    Step(30);
    EXPECT_LT(crate->Position().y, 3.f) << "it falls";
    EXPECT_LT(rb->Velocity().y, -1.f);
    Step(240);
    EXPECT_NEAR(crate->Position().y, 0.5f, 0.02f) << "rests on the ground's top";
    EXPECT_NEAR(rb->Velocity().y, 0.f, 0.05f);
    EXPECT_NEAR(crate->Position().x, 0.f, 0.01f);
    // The ray comes down over both boxes and meets the crate's top, near y = 1, before the ground
    // at 0. A body left at its starting place in the world would be hit there instead.
    EXPECT_TRUE(Physics3D::Get().Raycast({{0, 10, 0}, {0, -1, 0}})->node == crate)
        << "the body is hit where it is";
}

TEST_F(Physics3DTest, ColliderBecomesStaticWhenItsBodyIsDisabled) {
    Node* crate = Box("Crate", {0, 3, 0}, {1, 1, 1});
    auto* rb = crate->AddComponent<Rigidbody>();
    Step(10);
    float y = crate->Position().y;
    EXPECT_LT(y, 3.f);
    // Without an enabled body the collider stays where the fall had taken it. Nothing writes the
    // node's position any more, which is why the height is compared exactly.
    rb->SetEnabled(false);
    Step(10);
    EXPECT_EQ(crate->Position().y, y);
    auto hit = Physics3D::Get().Raycast({{0, 10, 0}, {0, -1, 0}});
    ASSERT_TRUE(hit);
    // The hit is on the top face, half the crate's height above its centre.
    EXPECT_NEAR(hit->point.y, y + 0.5f, 1e-4f);
}

TEST_F(Physics3DTest, TeleportedNodeMovesTheBodyAndForcesFollowTheirModes) {
    Node* n = Node::Create("Piece");
    auto* rb = n->AddComponent<Rigidbody>();
    rb->useGravity = false;
    n->AddComponent<SphereCollider>();
    Step();
    EXPECT_EQ(n->Position(), Vec3(0, 0, 0)) << "no gravity, no push: it stays";

    // Writing the node's position teleports the body: the next step takes the new place over into
    // the body instead of putting the node back.
    n->SetPosition({5, 0, 0});
    Step();
    ExpectVec(rb->Position(), {5, 0, 0});

    // Mass 2: a force of 120 for one 1/60 s step gives 1 unit/s; an impulse of 2 does too.
    rb->mass = 2;
    // Acceleration and VelocityChange leave the mass out: 60 for 1/60 s gives 1, and a velocity
    // change of 1 is 1 directly. All four modes therefore end at the same speed, and a mode that
    // treated mass wrongly would be off by a factor of 2.
    struct Case {
        ForceMode mode;
        Vec3 push;
        float speed;
    } cases[] = {{ForceMode::Force, {120, 0, 0}, 1},
                 {ForceMode::Acceleration, {60, 0, 0}, 1},
                 {ForceMode::Impulse, {2, 0, 0}, 1},
                 {ForceMode::VelocityChange, {1, 0, 0}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // The cases share one body, so the speed left by the previous case has to be cleared
        // first.
        rb->SetVelocity({0, 0, 0});
        rb->AddForce(c.push, c.mode);
        Step();
        EXPECT_NEAR(rb->Velocity().x, c.speed, 1e-3f);
        // No push is added before this second step. A force that stayed on the body would raise
        // the speed to 2.
        Step();
        EXPECT_NEAR(rb->Velocity().x, c.speed, 1e-3f) << "one step only";
    }

    // A strong spin is held to the angular limit; a relative torque turns about the body's own
    // axis.
    n->SetEulerAngles({0, 90, 0});  // own x now points along world -z
    // Brings the node's new rotation into the body, so that the torque below is turned by the
    // rotated axes.
    Step();
    rb->SetAngularVelocity({0, 0, 0});
    // Far more torque than the limit allows, so the speed ends exactly at maxAngularVelocity.
    rb->AddRelativeTorque({1000, 0, 0});
    Step();
    Vec3 w = rb->AngularVelocity();
    EXPECT_NEAR(glm::length(w), rb->maxAngularVelocity, 1e-3f);
    // The body's own x lies along world z after the turn, so z has to carry the whole speed. The
    // absolute value leaves the direction of the spin open.
    EXPECT_NEAR(std::fabs(w.z), rb->maxAngularVelocity, 1e-2f);
}

TEST_F(Physics3DTest, ConvexMeshPieceFallsAndPlainMeshOnBodyBecomesConvex) {
    Floor("Floor", {0, 0, 0});
    Node* piece = Node::Create("DetachedSubject");
    piece->SetPosition({0.3f, 2, -0.4f});  // clear of the floor's inner edge
    auto* mesh = piece->AddComponent<MeshCollider>();
    mesh->convex = true;
    // The corners of a 0.4 cube, with triangles that the hull does not need.
    std::vector<Vec3> corners;
    // The three low bits of i pick the sign on x, y and z. For example i = 5 has bits 0 and 2 set
    // and gives (0.2, -0.2, 0.2).
    for (int i = 0; i < 8; ++i)
        corners.push_back({i & 1 ? 0.2f : -0.2f, i & 2 ? 0.2f : -0.2f, i & 4 ? 0.2f : -0.2f});
    // One triangle of three corners is enough, because the hull is built from all eight points.
    // Its lowest points are at -0.2, so the piece rests with its centre at 0.2.
    mesh->SetMesh(corners, {0, 1, 2});
    piece->AddComponent<Rigidbody>();
    Step(240);
    EXPECT_NEAR(piece->Position().y, 0.2f, 0.03f) << "the hull's bottom rests on the mesh floor";
    EXPECT_NEAR(piece->Position().x, 0.3f, 0.01f) << "lands flat: no slide";

    // Capture starts after the first piece, which was marked convex by hand, so the message has to
    // come from the mesh below.
    ScopedLogCapture log;
    Node* other = Node::Create("Other");
    other->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                                 {0, 1, 2});
    // This mesh was never marked convex. Adding the body is what makes it switch to a hull, and
    // the message is there before any step.
    other->AddComponent<Rigidbody>();
    EXPECT_TRUE(log.Contains("convex hull"));
}

// A limb under a trunk takes a body of its own after both colliders are in the world (a rag
// doll wakes part by part): its shape leaves the trunk's compound, which once kept the freed
// shape and crashed the next collision pass.
TEST_F(Physics3DTest, ChildTakingItsOwnBodyLeavesItsParentsCompound) {
    Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    Node* trunk = Box("Trunk", {0, 2, 0}, {1, 1, 1});
    auto* trunkBody = trunk->AddComponent<Rigidbody>();
    trunkBody->isKinematic = true;
    Node* limb = Node::Create("Limb", trunk);
    limb->SetLocalPosition({0, -1, 0});
    limb->AddComponent<SphereCollider>()->radius = 0.25f;
    // Both shapes must be in the trunk's body before the limb gets its own. Adding the limb's body
    // earlier would skip the move between bodies that this test is about.
    Step(2);
    auto* limbBody = limb->AddComponent<Rigidbody>();
    limbBody->isKinematic = true;
    Step(2);
    // A world position, although the limb is still the trunk's child. It takes the limb well away
    // from its old place at (0, 1, 0).
    limb->SetPosition({5, 1, 0});
    Step(2);
    auto hit = Physics3D::Get().Raycast({{5, 1, -5}, {0, 0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node, limb) << "the limb's own body carries its shape";
    // The trunk spans y from 1.5 to 2.5, so this ray passes beneath it and crosses the place the
    // limb had. A shape left behind in the compound would be hit here.
    hit = Physics3D::Get().Raycast({{0, 1, -5}, {0, 0, 1}});
    EXPECT_FALSE(hit && hit->node == limb) << "nothing of the limb left on the trunk";
    // Both fall and collide: every compound's shapes are alive.
    trunkBody->isKinematic = false;
    limbBody->isKinematic = false;
    Step(120);
    EXPECT_LT(trunk->Position().y, 2.f);
    EXPECT_GT(trunk->Position().y, 0.f);
}

TEST_F(Physics3DTest, KinematicBodyFollowsItsNodeAndColliderOnChildJoinsTheBody) {
    Node* arm = Node::Create("Tweezers");
    auto* rb = arm->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    Node* tip = Node::Create("Tip", arm);
    tip->SetLocalPosition({0, -1, 0});
    // The arm has no collider of its own. The tip's capsule joins the nearest body above it, which
    // is the arm's.
    tip->AddComponent<CapsuleCollider>()->height = 1;
    arm->SetPosition({2, 0, 0});
    Step(5);
    EXPECT_EQ(arm->Position(), Vec3(2, 0, 0)) << "no gravity on a kinematic body";
    // With the arm at x = 2 and the tip 1 below it, the capsule stands at (2, -1, 0). The hit at z
    // = -0.5 is its side, half a unit from the axis.
    auto hit = Physics3D::Get().Raycast({{2, -1, -5}, {0, 0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node, tip) << "the child's collider, found through the body";
    EXPECT_NEAR(hit->point.z, -0.5f, 1e-3f);

    // A second child in the same body: each hit names its own collider.
    Node* handle = Node::Create("Handle", arm);
    handle->SetLocalPosition({0, 1, 0});
    handle->AddComponent<SphereCollider>()->radius = 0.25f;
    // The handle was added after the last step, so the ray also shows that a new child shape is in
    // the body at once.
    hit = Physics3D::Get().Raycast({{2, 1, -5}, {0, 0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node, handle);
    EXPECT_NEAR(hit->point.z, -0.25f, 1e-3f);
    // The tip is asked for again because adding a shape to the same body must not change which
    // collider the earlier shape answers for.
    hit = Physics3D::Get().Raycast({{2, -1, -5}, {0, 0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node, tip);
}

}  // namespace
