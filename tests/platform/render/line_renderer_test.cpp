// Line strips: points become two vertices each with their side and width.
#include "platform/render/line_renderer.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform;

class LineRendererTest : public testsupport::EngineTest {};

TEST_F(LineRendererTest, StripHasTwoVerticesPerPointAndTapersItsWidth) {
    auto* line = Node::Create("Ray")->AddComponent<LineRenderer>();
    line->positions = {Vec3(0), Vec3(1, 0, 0), Vec3(2, 0, 0)};
    line->startWidth = 0.2f;
    line->endWidth = 0.6f;
    line->startColor = Color(1, 0, 0, 1);
    line->endColor = Color(0, 0, 1, 1);
    const Mesh& m = line->BuildMesh();
    ASSERT_EQ(m.vertices.size(), 6u);
    // Three points make two segments, each a quad of two triangles: 2 * 2 * 3 = 12.
    EXPECT_EQ(m.indices.size(), 12u);
    // uv2.x holds half the width, signed by side: 0.2 / 2 gives -0.1 and 0.1 at the first point,
    // 0.6 / 2 gives 0.3 at the last.
    EXPECT_NEAR(m.uv2[0].x, -0.1f, 1e-6f);
    EXPECT_NEAR(m.uv2[1].x, 0.1f, 1e-6f);
    EXPECT_NEAR(m.uv2[5].x, 0.3f, 1e-6f);
    // Vertex 2 starts the middle point's pair, halfway along, so red and blue mix equally.
    EXPECT_EQ(m.colors[2], Color(0.5f, 0, 0.5f, 1));
    EXPECT_EQ(m.normals[2], Vec3(1, 0, 0));  // the direction at the middle point
}

TEST_F(LineRendererTest, LocalPointsFollowTheNodeAndShortLinesDrawNothing) {
    Node* n = Node::Create("Ray");
    n->SetPosition(Vec3(0, 5, 0));
    auto* line = n->AddComponent<LineRenderer>();
    line->useWorldSpace = false;
    // A single point spans no segment, so the mesh stays empty.
    line->SetPositionCount(1);
    EXPECT_TRUE(line->BuildMesh().vertices.empty());
    line->SetPositionCount(2);
    line->SetPosition(1, Vec3(1, 0, 0));
    const Mesh& m = line->BuildMesh();
    ASSERT_EQ(m.vertices.size(), 4u);
    // The second point's local (1, 0, 0) is moved by the node's (0, 5, 0).
    EXPECT_EQ(m.vertices[2], Vec3(1, 5, 0));
}

TEST_F(LineRendererTest, OutOfRangeIndexIsLoggedAndIgnored) {
    ScopedLogCapture log;
    auto* line = Node::Create("Ray")->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    // Two points allow indices 0 and 1, so 2 is just past the end.
    line->SetPosition(2, Vec3(9));
    EXPECT_TRUE(log.Contains("outside"));
    // The read gives zero, not the rejected 9, and the strip has not grown.
    EXPECT_EQ(line->GetPosition(2), Vec3(0));
    EXPECT_EQ(line->PositionCount(), 2);
}

}  // namespace
