/*
 * Checks the flat outline built from a turning profile: each profile point (x, r) gives the
 * vertices (x, r) and (x, -r), and neighbouring pairs are joined by two triangles. The projection
 * listens to the controller and builds only when the profile changes. A test therefore registers
 * it first and then calls ResetState or ClipPolygon to fill the mesh.
 */
#include "lathe/turning_mesh_projection_builder.h"

#include <gtest/gtest.h>

#include "lathe_fixture.h"

namespace {

using lathetest::Rect;
using platform::Vec3;

class ProjectionTest : public lathetest::LatheTest {
protected:
    game::TurningMeshProjectionBuilder* projection = nullptr;
    // Needs MakeWorkpiece first, because it hands the current controller to the projection.
    void MakeProjection() {
        platform::BuildScope scope;
        platform::Node* n = platform::Node::Create("Projection");
        projection = n->AddComponent<game::TurningMeshProjectionBuilder>();
        projection->controller = controller;
    }
};

TEST_F(ProjectionTest, TwoPointProfileGivesAMirroredQuad) {
    MakeWorkpiece({1, 0, 0}, false);
    MakeProjection();
    Step();
    controller->ResetState();  // the projection registered after the workpiece's first frame
    const platform::Mesh& m = *projection->mesh;
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.vertices[0], Vec3(-0.5f, 1, 0));
    EXPECT_EQ(m.vertices[1], Vec3(-0.5f, -1, 0));
    EXPECT_EQ(m.vertices[2], Vec3(0.5f, 1, 0));
    EXPECT_EQ(m.vertices[3], Vec3(0.5f, -1, 0));
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 2, 1, 1, 2, 3}));
    EXPECT_TRUE(m.normals.empty());
    EXPECT_TRUE(m.uv.empty());
    EXPECT_TRUE(m.dynamic);
}

TEST_F(ProjectionTest, AxisBelowTheParentOriginStillSpansTheRadius) {
    MakeWorkpiece({1, -4, 0}, false);
    MakeProjection();
    Step();
    controller->ResetState();
    const platform::Mesh& m = *projection->mesh;
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.vertices[0], Vec3(-0.5f, 1, 0));
    EXPECT_EQ(m.vertices[1], Vec3(-0.5f, -1, 0));
}

TEST_F(ProjectionTest, FollowsCutsAndEmptiesWhenCutThrough) {
    MakeWorkpiece({0, 0, 0}, false);
    MakeProjection();
    Step();
    controller->ResetState();
    controller->ClipPolygon(Rect(-0.125f, -2, 0.125f, -0.5f));
    // The notch turns 2 profile points into 6, so there are 6 * 2 = 12 vertices and 5 * 6 = 30
    // indices.
    EXPECT_EQ(projection->mesh->vertices.size(), 12u);
    EXPECT_EQ(projection->mesh->indices.size(), 30u);
    controller->ClipPolygon(Rect(-1, -2, 1, 1));
    EXPECT_TRUE(projection->mesh->vertices.empty());
    EXPECT_TRUE(projection->mesh->indices.empty());
}

// Registering does not replay the last change, so a further frame alone leaves the mesh empty.
TEST_F(ProjectionTest, RegisteringAfterTheWorkpiecesFirstFrameStaysEmptyUntilItsNextChange) {
    MakeWorkpiece({0, 0, 0}, false);
    Step();
    MakeProjection();
    Step();
    EXPECT_TRUE(projection->mesh->vertices.empty());
    controller->ResetState();
    EXPECT_EQ(projection->mesh->vertices.size(), 4u);
}

}  // namespace
