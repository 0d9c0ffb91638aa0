/*
 * Tests that the component turns the local positions of its node's children into the points of an
 * edge collider, both when the node already has a collider and when it has none.
 */
#include "lathe/add_edge_points.h"

#include <gtest/gtest.h>

#include "platform/core/node.h"
#include "platform/physics2d/edge_collider2d.h"
#include "support/engine_fixture.h"

namespace {

using platform::Vec2;
using platform::Vec3;

class AddEdgePointsTest : public testsupport::EngineTest {};

TEST_F(AddEdgePointsTest, BuildsTheEdgeFromChildrenInOrderAddingTheColliderWhenMissing) {
    for (bool hasCollider : {false, true}) {
        platform::Node* n = nullptr;
        {
            platform::BuildScope scope;
            n = platform::Node::Create("Outline");
            if (hasCollider) n->AddComponent<platform::EdgeCollider2D>();
            // The z of 5 must be dropped: the expected point is (0, 1).
            platform::Node::Create("a", n)->SetLocalPosition(Vec3(0, 1, 5));
            platform::Node::Create("b", n)->SetLocalPosition(Vec3(2, -1, 0));
            platform::Node::Create("c", n)->SetLocalPosition(Vec3(3, 0, 0));
            n->AddComponent<game::AddEdgePoints>();
        }
        // The collider is read only after a frame has run on the finished node and its children.
        Step();
        auto* edge = n->GetComponent<platform::EdgeCollider2D>();
        ASSERT_NE(edge, nullptr) << hasCollider;
        const std::vector<Vec2> expected{{0, 1}, {2, -1}, {3, 0}};
        EXPECT_EQ(edge->Points(), expected) << hasCollider;
    }
}

}  // namespace
