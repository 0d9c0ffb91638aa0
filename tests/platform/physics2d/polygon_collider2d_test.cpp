// Polygon colliders in the world: concave paths, several paths, rewrites that change nothing.
#include "platform/physics2d/polygon_collider2d.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/physics2d/box_collider2d.h"
#include "platform/physics2d/physics2d.h"
#include "platform/physics2d/rigidbody2d.h"

namespace {

using namespace platform;

// Each callback adds one to its own total, so a contact that is lost and made again shows up as a
// second enter and a first exit.
class Counter : public Component {
public:
    int enters = 0, exits = 0;
    void OnCollisionEnter2D(const Collision2D&) override { ++enters; }
    void OnCollisionExit2D(const Collision2D&) override { ++exits; }
};

class PolygonCollider2DTest : public testsupport::EngineTest {};

// A U of width 3 and height 2 with its notch between x = 1 and 2, above y = 1.
const std::vector<Vec2> kU = {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

TEST_F(PolygonCollider2DTest, ConcavePathCollidesWhereTheWoodIsNotInTheNotch) {
    Node* n = Node::Create("U");
    auto* poly = n->AddComponent<PolygonCollider2D>();
    poly->SetPath(0, kU);
    auto& phys = Physics2D::Get();
    phys.SyncTransforms();
    EXPECT_GT(phys.FixtureCount(), 1) << "split into convex parts";
    // (0.5, 1.5) lies in the left arm, x from 0 to 1; (1.5, 1.5) lies between the arms, where a
    // convex hull of the same points would report a hit.
    EXPECT_NE(phys.OverlapPoint({0.5f, 1.5f}, kAllLayers2D), nullptr);
    EXPECT_EQ(phys.OverlapPoint({1.5f, 1.5f}, kAllLayers2D), nullptr) << "the notch is empty";

    // A body dropped into the notch lands on its floor at y = 1, not on the hull's top.
    Node* ball = Node::Create("Ball");
    ball->SetPosition({1.5f, 3, 0});
    ball->AddComponent<Rigidbody2D>();
    ball->AddComponent<BoxCollider2D>()->size = {0.4f, 0.4f};
    auto* counter = ball->AddComponent<Counter>();
    Step(180);
    // The box is 0.4 high, so its centre rests 0.2 above the notch floor: 1 + 0.2 = 1.2. On a
    // filled hull it would stop at 2 + 0.2 = 2.2.
    EXPECT_NEAR(ball->Position().y, 1.2f, 0.02f);
    // Enters are counted for the pair of colliders, not for each convex part the box touches.
    EXPECT_EQ(counter->enters, 1);
}

TEST_F(PolygonCollider2DTest, PathsAddUpAndBadIndicesAreLogged) {
    Node* n = Node::Create("Two");
    auto* poly = n->AddComponent<PolygonCollider2D>();
    // The count has to be raised before path 1 can be set. SetPath does not grow the list, as the
    // refused index 2 below shows.
    poly->SetPathCount(2);
    poly->SetPath(0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    poly->SetPath(1, {{5, 0}, {6, 0}, {6, 1}, {5, 1}});
    EXPECT_EQ(poly->TotalPointCount(), 8);
    auto& phys = Physics2D::Get();
    EXPECT_EQ(phys.OverlapPoint({5.5f, 0.5f}, kAllLayers2D), poly);
    {
        ScopedLogCapture log;
        poly->SetPath(2, {{0, 0}, {1, 0}, {1, 1}});
        EXPECT_TRUE(log.Contains("no path 2"));
    }
    // SetPoints replaces the whole set of paths with a single one, so the count drops from 2 to 1
    // and the square at x = 5 disappears.
    poly->SetPoints({{10, 0}, {11, 0}, {11, 1}});
    EXPECT_EQ(poly->PathCount(), 1);
    EXPECT_EQ(phys.OverlapPoint({5.5f, 0.5f}, kAllLayers2D), nullptr);
    EXPECT_EQ(phys.OverlapPoint({10.9f, 0.2f}, kAllLayers2D), poly);
}

TEST_F(PolygonCollider2DTest, RewritingTheSamePointsEveryFrameKeepsTheContact) {
    // The arch shape creator writes its collider every frame.
    Node* n = Node::Create("Arch");
    auto* poly = n->AddComponent<PolygonCollider2D>();
    Node* box = Node::Create("Box");
    box->SetPosition({0.5f, 0.5f, 0});
    auto* rb = box->AddComponent<Rigidbody2D>();
    rb->gravityScale = 0;
    box->AddComponent<BoxCollider2D>()->size = {0.2f, 0.2f};
    auto* counter = box->AddComponent<Counter>();
    poly->isTrigger = false;
    for (int i = 0; i < 10; ++i) {
        // Fixtures rebuilt on each call would end and restart the contact, and both totals would
        // climb with the loop.
        poly->SetPoints(kU);
        Step();
    }
    EXPECT_EQ(counter->enters, 1);
    EXPECT_EQ(counter->exits, 0);
    poly->SetPoints({{10, 10}, {11, 10}, {11, 11}});  // a real change ends it
    Step();
    EXPECT_EQ(counter->exits, 1);
}

}  // namespace
