// The 2D world: moves, contacts and triggers with their hooks, removal by deactivation,
// node/body sync, and queries.
#include "platform/physics2d/physics2d.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/core/node.h"
#include "platform/physics2d/box_collider2d.h"
#include "platform/physics2d/circle_collider2d.h"
#include "platform/physics2d/edge_collider2d.h"
#include "platform/physics2d/polygon_collider2d.h"
#include "platform/physics2d/rigidbody2d.h"

namespace {

using namespace platform;

// Writes every contact hook it gets as "enter:Tag", "exit:Tag", "trigger:Tag", "untrigger:Tag".
class HookRecorder : public Component {
public:
    // All four hooks append here in the order they are called, so comparing the whole vector
    // checks order and repeats as well as presence.
    std::vector<std::string> seen;
    // Filled by the enter hook alone; exits leave just their text in seen, so index 0 here is the
    // first enter.
    std::vector<Collision2D> collisions;
    // When set, both enter hooks switch off the other node from inside the callback, which makes
    // the world lose a collider while it is still reporting contacts.
    bool deactivateOther = false;
    void OnCollisionEnter2D(const Collision2D& c) override {
        seen.push_back("enter:" + std::string(c.Tag()));
        collisions.push_back(c);
        // Runs after the event is recorded, so an exit caused by this deactivation lands behind
        // its enter in seen.
        if (deactivateOther) c.node->SetActive(false);
    }
    void OnCollisionExit2D(const Collision2D& c) override {
        seen.push_back("exit:" + std::string(c.Tag()));
    }
    void OnTriggerEnter2D(Collider2D* other) override {
        seen.push_back("trigger:" + other->GetNode()->tag);
        if (deactivateOther) other->GetNode()->SetActive(false);
    }
    void OnTriggerExit2D(Collider2D* other) override {
        seen.push_back("untrigger:" + other->GetNode()->tag);
    }
};

// Fixture whose helpers build the two usual sides of a contact: a driven body with a recorder, and
// a marker without a body. Tests steer through mover and read the result from recorder.
class Physics2DTest : public testsupport::EngineTest {
protected:
    // A chisel-like body: dynamic, no gravity, no turning, a 0.2 box.
    Node* MakeMover(Vec2 at, bool trigger = false) {
        Node* n = Node::Create("Mover");
        n->tag = "Chisel";
        n->SetPosition(Vec3(at, 0));
        // Overwrites the fixture's pointer, as recorder is overwritten below, so after a second
        // call both refer to the newest mover.
        mover = n->AddComponent<Rigidbody2D>();
        mover->gravityScale = 0;
        mover->fixedRotation = true;
        auto* box = n->AddComponent<BoxCollider2D>();
        // The half width is 0.1, so the leading edge runs 0.1 ahead of the position given to
        // MovePosition; the contact distances in the tests rest on this.
        box->size = {0.2f, 0.2f};
        box->isTrigger = trigger;
        recorder = n->AddComponent<HookRecorder>();
        return n;
    }
    // A static marker: a bare circle collider tagged like the lathe's clearing points.
    Node* MakeMarker(Vec2 at, float radius = 0.05f, std::string tag = "CliperPoint") {
        Node* n = Node::Create("Marker");
        n->tag = std::move(tag);
        n->SetPosition(Vec3(at, 0));
        // No Rigidbody2D is added, which is why a collision with a marker reports a null
        // rigidbody.
        n->AddComponent<CircleCollider2D>()->radius = radius;
        return n;
    }

    // Null until MakeMover has run; a test that builds its own body leaves both pointers unset.
    Rigidbody2D* mover = nullptr;
    HookRecorder* recorder = nullptr;
};

TEST_F(Physics2DTest, MovePositionReachesTheTargetInOneStepAndThenRests) {
    Node* n = MakeMover({0, 0});
    mover->MovePosition({0.25f, -0.1f});
    EXPECT_EQ(n->Position(), Vec3(0, 0, 0)) << "the move waits for the physics step";
    Step();
    EXPECT_EQ(Vec2(n->Position()), Vec2(0.25f, -0.1f));
    EXPECT_EQ(mover->Velocity(), Vec2(0, 0)) << "the one-step velocity is taken back";

    // Resting afterwards: the node is not written again, so its change flag stays clear.
    n->hasChanged = false;
    // Three idle frames would reveal leftover velocity as drift, and a needless write-back as a
    // raised change flag.
    Step(3);
    EXPECT_FALSE(n->hasChanged);
    EXPECT_EQ(Vec2(n->Position()), Vec2(0.25f, -0.1f));
}

TEST_F(Physics2DTest, MovedBodyReportsContactWithStaticMarkerOnce) {
    MakeMover({0, 0});
    Node* marker = MakeMarker({0.5f, 0});
    auto* markerRecorder = marker->AddComponent<HookRecorder>();
    // The marker's near edge is at 0.5 - 0.05 = 0.45. The box's leading edge reaches 0.4 in frame
    // 3 and 0.5 in frame 4, so the first three frames must stay silent.
    for (int i = 1; i <= 4; ++i) {
        mover->MovePosition({0.1f * i, 0});
        Step();
        // Edges meet past x = 0.35: reported in the frame of the move that gets there.
        EXPECT_EQ(recorder->seen.empty(), i < 4) << "frame " << i;
    }
    ASSERT_EQ(recorder->seen, std::vector<std::string>{"enter:CliperPoint"});
    EXPECT_EQ(markerRecorder->seen, std::vector<std::string>{"enter:Chisel"})
        << "both nodes hear it";
    // Seen from the mover's side: collider and rigidbody belong to the marker, while the "other"
    // pair is the mover's own.
    const Collision2D& c = recorder->collisions[0];
    EXPECT_EQ(c.collider, marker->GetComponent<CircleCollider2D>());
    EXPECT_EQ(c.otherCollider, mover->GetNode()->GetComponent<BoxCollider2D>());
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.otherRigidbody, mover);
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_LT(c.contacts[0].normal.x, -0.9f)
        << "the normal points from the marker toward the mover";
    EXPECT_TRUE(mover->GetNode()->GetComponent<BoxCollider2D>()->IsTouchingTag("CliperPoint"));
}

TEST_F(Physics2DTest, TriggerColliderCallsTriggerHooksBothWays) {
    MakeMover({0, 0}, /*trigger=*/true);
    Node* marker = MakeMarker({0.3f, 0});
    auto* markerRecorder = marker->AddComponent<HookRecorder>();
    // Puts the box centre right on the marker's centre, the deepest overlap, so a push-out would
    // show clearly in the position check below.
    mover->MovePosition({0.3f, 0});
    Step();
    EXPECT_EQ(recorder->seen, std::vector<std::string>{"trigger:CliperPoint"});
    EXPECT_EQ(markerRecorder->seen, std::vector<std::string>{"trigger:Chisel"});
    EXPECT_EQ(Vec2(mover->GetNode()->Position()), Vec2(0.3f, 0)) << "a trigger does not push";

    mover->MovePosition({-0.5f, 0});
    Step();
    EXPECT_EQ(recorder->seen.back(), "untrigger:CliperPoint");
}

TEST_F(Physics2DTest, ContactLastsWhileTheBodySlidesAlongFarFromTheOrigin) {
    // Shapes must not be rebuilt as the body moves (a rebuild would end and restart contacts).
    Node* n = MakeMover({50, 0}, true);
    Node* rail = Node::Create("Rail");
    rail->tag = "FailColider";
    rail->SetPosition({52, 0, 0});
    rail->AddComponent<BoxCollider2D>()->size = {6, 0.1f};
    // The rail spans x from 49 to 55 and the mover goes from 50 to 53, with y wobbling between 0
    // and 0.02. The overlap therefore never breaks, and a second entry in seen could come only
    // from a contact that was dropped and begun again.
    for (int i = 1; i <= 30; ++i) {
        mover->MovePosition({50 + 0.1f * i, 0.01f * (i % 3)});
        Step();
    }
    EXPECT_NEAR(n->Position().x, 53.f, 1e-4f);
    EXPECT_EQ(recorder->seen, std::vector<std::string>{"trigger:FailColider"});
}

TEST_F(Physics2DTest, DeactivatedMarkerStopsContactsAndComesBackWhenReactivated) {
    MakeMover({0, 0}, true);
    Node* marker = MakeMarker({0, 0});
    recorder->deactivateOther = true;  // as the chisel clears a marker
    Step();
    // One step yields both events: the enter hook deactivates the marker, and the exit that
    // follows from it is delivered within the same frame.
    EXPECT_EQ(recorder->seen,
              (std::vector<std::string>{"trigger:CliperPoint", "untrigger:CliperPoint"}));
    EXPECT_FALSE(marker->ActiveSelf());
    EXPECT_FALSE(marker->GetComponent<CircleCollider2D>()->InWorld());

    recorder->seen.clear();
    recorder->deactivateOther = false;
    for (int i = 0; i < 3; ++i) {
        // Ends at x = 0.03, so the box still covers the origin: a collider left behind there would
        // report a trigger, and the point query below must find the mover's box alone.
        mover->MovePosition({0.01f * (i + 1), 0});  // keep moving through the spot
        Step();
    }
    EXPECT_TRUE(recorder->seen.empty());
    EXPECT_EQ(Physics2D::Get().OverlapPoint({0, 0}, kAllLayers2D),
              mover->GetNode()->GetComponent<BoxCollider2D>());

    // With deactivateOther now off, the marker stays active after the hook, so a fresh enter comes
    // without an exit behind it.
    marker->SetActive(true);
    Step();
    EXPECT_EQ(recorder->seen, std::vector<std::string>{"trigger:CliperPoint"});
}

TEST_F(Physics2DTest, HooksSkipDisabledComponentsAndDestroyedNodes) {
    MakeMover({0, 0});
    recorder->SetEnabled(false);
    Node* marker = MakeMarker({0.4f, 0});
    // Held as a Ref because the recorder is checked again after its node has been destroyed; the
    // Ref then tests false, where a raw pointer would dangle.
    Ref<HookRecorder> markerRecorder = marker->AddComponent<HookRecorder>();
    Destroy(marker);  // pending until the end of the frame; still in the world this frame
    mover->MovePosition({0.35f, 0});
    // A full Step would also finish the pending destroy. Calling the physics part alone keeps the
    // marker's collider in the world, so the contact forms (box edge at 0.45, marker edge at 0.35)
    // while both recorders must stay silent.
    Physics2D::Get().PhysicsStep(1.f / 60);  // the physics part of a frame only
    EXPECT_TRUE(recorder->seen.empty());
    ASSERT_TRUE(markerRecorder);
    EXPECT_TRUE(markerRecorder->seen.empty());
    // Asks for the contact state rather than the hooks, which separates "no contact" from "contact
    // whose hooks were skipped".
    EXPECT_TRUE(mover->GetNode()->GetComponent<BoxCollider2D>()->IsTouchingTag("CliperPoint"))
        << "the contact itself exists";
    // The end of this frame carries out the destroy, which clears the Ref and ends the touch.
    Step();
    EXPECT_FALSE(markerRecorder);
    EXPECT_FALSE(mover->GetNode()->GetComponent<BoxCollider2D>()->IsTouchingTag("CliperPoint"));
}

TEST_F(Physics2DTest, NonDynamicPairsGetNoContacts) {
    // Why the chisel is dynamic: Box2D pairs static and kinematic bodies with nothing but
    // dynamic ones.
    struct Case {
        const char* name;
        BodyType2D type;
        bool expectContact;
    } cases[] = {{"dynamic", BodyType2D::Dynamic, true},
                 {"kinematic", BodyType2D::Kinematic, false},
                 {"static", BodyType2D::Static, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts afresh, and MakeMover then replaces mover and recorder, so events from
        // one body type cannot count for the next.
        platform::ResetProcessForTests();
        Node* n = MakeMover({0, 0});
        mover->bodyType = c.type;
        MakeMarker({0.3f, 0});
        for (int i = 1; i <= 3; ++i) {
            mover->MovePosition({0.1f * i, 0});
            Step();
            // Checked in the first frame only: the box edge is then at 0.2, short of the marker's
            // edge at 0.25. Later the solid marker may push the dynamic body off its target.
            if (i == 1) {
                EXPECT_EQ(n->Position().x, 0.1f) << "every kind of body can be moved";
            }
        }
        EXPECT_EQ(!recorder->seen.empty(), c.expectContact);
    }
}

TEST_F(Physics2DTest, BodyFollowsATeleportedNodeAndNodeFollowsTheBody) {
    Node* n = Node::Create("Ball");
    n->SetPosition({1, 2, 5});
    auto* rb = n->AddComponent<Rigidbody2D>();
    n->AddComponent<CircleCollider2D>();
    Step();
    EXPECT_LT(n->Position().y, 2.f) << "gravity pulls the node down";
    EXPECT_EQ(n->Position().z, 5.f) << "z is the node's own";

    n->SetPosition({-3, 4, 5});
    // Drops the speed gained from gravity in the step above, so it does not carry over into the
    // rotation step.
    rb->SetVelocity({0, 0});
    // Carries the node's pose to the body without advancing time, so the position can be compared
    // exactly.
    Physics2D::Get().SyncTransforms();
    EXPECT_EQ(rb->Position(), Vec2(-3, 4));

    // Rotation: a free body turned by the node, and turning back the node.
    n->SetEulerAngles({0, 0, 30});
    Physics2D::Get().SyncTransforms();
    EXPECT_NEAR(rb->Rotation(), 30.f, 1e-3f);
    // Degrees per second: 60 over a frame of 1/60 s is one degree, taking the node from 30 to 31.
    rb->SetAngularVelocity(60);
    Step();
    EXPECT_NEAR(n->EulerAngles().z, 31.f, 1e-2f);
}

TEST_F(Physics2DTest, ColliderMovesToABodyAddedLaterAndBackWhenItGoes) {
    Node* n = Node::Create("Crate");
    n->SetPosition({0, 5, 0});
    auto* box = n->AddComponent<BoxCollider2D>();
    auto& phys = Physics2D::Get();
    EXPECT_EQ(box->AttachedRigidbody(), nullptr);
    // Adding the body must move the existing collider over at once; the checks below run before
    // any step.
    auto* rb = n->AddComponent<Rigidbody2D>();
    EXPECT_EQ(box->AttachedRigidbody(), rb);
    EXPECT_EQ(phys.BodyCount(), 1) << "the static body made for the bare collider is gone";
    Step(10);
    float y = n->Position().y;
    EXPECT_LT(y, 5.f);

    // Disabling the body is enough to hand the collider back to a static one, with the component
    // still on the node.
    rb->SetEnabled(false);
    EXPECT_EQ(box->AttachedRigidbody(), nullptr);
    Step(10);
    EXPECT_EQ(n->Position().y, y) << "static again: it stays";
    // The static collider must sit where the fall ended, not at the starting height of 5.
    EXPECT_EQ(phys.OverlapPoint({0, y}, kAllLayers2D), box);
}

TEST_F(Physics2DTest, StaticColliderFollowsItsNodeAndChildScale) {
    Node* parent = Node::Create("Outline");
    Node* n = Node::Create("Marker", parent);
    n->AddComponent<BoxCollider2D>();
    // Scaled after the collider was added and with no Step in between, so the query itself has to
    // see the new size.
    parent->SetLocalScale({2, 1, 1});
    auto& phys = Physics2D::Get();
    EXPECT_NE(phys.OverlapPoint({0.9f, 0}, kAllLayers2D), nullptr)
        << "the box is 2 wide under the scaled parent";
    EXPECT_EQ(phys.OverlapPoint({0, 0.9f}, kAllLayers2D), nullptr);
    parent->SetPosition({5, 0, 0});
    EXPECT_EQ(phys.OverlapPoint({0, 0}, kAllLayers2D), nullptr);
    // The box now spans x from 4 to 6, so 5.9 is inside while the old place at the origin is
    // empty.
    EXPECT_NE(phys.OverlapPoint({5.9f, 0}, kAllLayers2D), nullptr);
}

TEST_F(Physics2DTest, RaycastHitsNearestWithNormalAndRespectsLayerMask) {
    Node* near = MakeMarker({2, 0}, 0.5f, "Near");
    near->layer = 3;
    MakeMarker({5, 0}, 0.5f, "Far");
    auto& phys = Physics2D::Get();

    // The direction has length 2, yet the expected distance is 1.5, the near circle's front edge
    // at 2 - 0.5: distances are in world units, not multiples of the direction.
    auto hit = phys.Raycast({0, 0}, {2, 0}, 10, kAllLayers2D);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetNode()->tag, "Near");
    EXPECT_NEAR(hit->point.x, 1.5f, 1e-4f);
    EXPECT_NEAR(hit->distance, 1.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.x, -1.f, 1e-4f);

    // Clears bit 3, the near marker's layer, so the ray passes through it and reaches the far one.
    hit = phys.Raycast({0, 0}, {1, 0}, 10, ~(1u << 3));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetNode()->tag, "Far");
    EXPECT_FALSE(phys.Raycast({0, 0}, {1, 0}, 1.4f, kAllLayers2D)) << "too short";
    EXPECT_FALSE(phys.Raycast({0, 0}, {0, 0}, 10, kAllLayers2D)) << "no direction";

    auto all = phys.RaycastAll({0, 0}, {1, 0}, 10, kAllLayers2D);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_LT(all[0].distance, all[1].distance);

    // The circle covers x from 2.3 to 4.7 and overlaps both markers, whose facing edges are at 2.5
    // and 4.5. With radius 0.5 it covers 3 to 4 and fits in the gap.
    EXPECT_EQ(phys.OverlapCircleAll({3.5f, 0}, 1.2f, kAllLayers2D).size(), 2u);
    EXPECT_EQ(phys.OverlapCircle({3.5f, 0}, 0.5f, kAllLayers2D), nullptr);
}

TEST_F(Physics2DTest, MovingEdgeOutlineTouchesStaticEdgeOutline) {
    // A chisel whose collider is its outline polyline, against the fail outline.
    Node* chisel = Node::Create("Chisel");
    auto* rb = chisel->AddComponent<Rigidbody2D>();
    rb->gravityScale = 0;
    rb->fixedRotation = true;
    // An open, tent-shaped line with its peak 0.1 above the node, so the peak meets the line at y
    // = 0.5 when the node is sent to 0.4, in frame 4.
    chisel->AddComponent<EdgeCollider2D>()->SetPoints({{-0.1f, 0}, {0, 0.1f}, {0.1f, 0}});
    auto* rec = chisel->AddComponent<HookRecorder>();
    Node* fail = Node::Create("Fail");
    fail->tag = "FailColider";
    fail->AddComponent<EdgeCollider2D>()->SetPoints({{-1, 0.5f}, {1, 0.5f}});
    for (int i = 1; i <= 5; ++i) {
        rb->MovePosition({0, 0.1f * i});
        Step();
    }
    // Frame 5 drives on against the line, so a single entry also shows that the contact held
    // without an exit or a second enter.
    EXPECT_EQ(rec->seen, std::vector<std::string>{"enter:FailColider"});
}

}  // namespace
