/*
 * Checks how BendDeformer sits between a MeshFilter and its mesh. The deformer keeps the filter's
 * mesh as the original, bends a copy of its own and puts that copy on the filter, so a mesh shared
 * by several nodes is never altered. A change of angle or gizmo rebuilds the copy from the
 * original, and BendCount shows how often that happened. Removing the deformer hands the original
 * back.
 */
#include "platform/deform/bend_deformer.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/primitives.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform;
using namespace platform::deform;

class BendDeformerTest : public testsupport::EngineTest {
protected:
    // A sticker-like plate, 1 long in x, finely cut so it bends smoothly.
    MeshPtr Plate() { return primitives::CreatePlane(1, 0.4f, 32, 1); }
};

TEST_F(BendDeformerTest, BendsACopyAndKeepsTheSharedOriginal) {
    MeshPtr shared = Plate();
    const auto before = shared->vertices;
    Node* a = Node::Create("StickerA");
    a->AddComponent<MeshFilter>(shared);
    Node* b = Node::Create("StickerB");
    b->AddComponent<MeshFilter>(shared);
    // With the gizmo on the plate's left edge the whole length of 1 curls to one side. The radius
    // is 1 / 1.396 = 0.716, which lifts the far edge by about 0.59, well above the 0.3 tested
    // below.
    auto* da = a->AddComponent<BendDeformer>(Bend{.angle = 80, .gizmo = {-0.5f, 0, 0}});
    auto* db = b->AddComponent<BendDeformer>(Bend{.angle = 0, .gizmo = {-0.5f, 0, 0}});
    EXPECT_EQ(shared->vertices, before);
    EXPECT_EQ(da->OriginalMesh(), shared);
    MeshPtr bent = a->GetComponent<MeshFilter>()->sharedMesh;
    ASSERT_NE(bent, shared);
    EXPECT_EQ(bent, da->BentMesh());
    EXPECT_TRUE(bent->dynamic);
    // Two deformers over one shared mesh must not share their copies, or the last one bent would
    // show on both nodes.
    EXPECT_NE(bent, b->GetComponent<MeshFilter>()->sharedMesh);
    // Curled up from the gizmo's edge: the far edge is lifted.
    float top = -1;
    for (Vec3 v : bent->vertices) top = std::max(top, v.y);
    EXPECT_GT(top, 0.3f);
    EXPECT_EQ(bent->normals.size(), bent->vertices.size());
    EXPECT_EQ(bent->indices, shared->indices);
    // A zero angle still makes a copy, with vertices equal to the original's.
    EXPECT_EQ(db->BentMesh()->vertices, before);
}

TEST_F(BendDeformerTest, RebendsWhenTheAngleOrGizmoChanges) {
    Node* n = Node::Create("Ruler");
    n->AddComponent<MeshFilter>(Plate());
    // The stretch from -1 to 0 is measured from the gizmo, so only vertices to its left bend.
    auto* d =
        n->AddComponent<BendDeformer>(Bend{.angle = -300, .limited = true, .from = -1, .to = 0});
    // Later checks count from here, leaving out whatever bending was done on creation.
    const int start = d->BendCount();
    const uint64_t version = d->BentMesh()->Version();
    d->SetAngle(-300);  // unchanged: nothing to do
    EXPECT_EQ(d->BendCount(), start);
    auto flatBefore = d->BentMesh()->vertices;
    d->SetGizmoPosition({-0.3f, 0, 0});
    EXPECT_EQ(d->BendCount(), start + 1);
    // A rebend must raise the version as well as move vertices, since the version is how a reader
    // can tell that the same mesh object has new contents.
    EXPECT_GT(d->BentMesh()->Version(), version);
    EXPECT_NE(d->BentMesh()->vertices, flatBefore);
    // Right of the gizmo the strip lies flat as built.
    const auto& orig = d->OriginalMesh()->vertices;
    // The small margin skips vertices on the boundary itself, where rounding could spoil an exact
    // comparison.
    for (size_t i = 0; i < orig.size(); ++i)
        if (orig[i].x > -0.3f + 1e-4f) {
            EXPECT_EQ(d->BentMesh()->vertices[i], orig[i]);
        }
    d->SetAngle(0);
    EXPECT_EQ(d->BentMesh()->vertices, orig);
}

TEST_F(BendDeformerTest, SettingsMadeBeforeWakingBendOnceOnWaking) {
    Node* n = nullptr;
    BendDeformer* d = nullptr;
    {
        // Holds back waking until the closing brace, which is why the pointers are declared
        // outside the block.
        BuildScope scope;
        n = Node::Create("Sticker");
        n->AddComponent<MeshFilter>(Plate());
        d = n->AddComponent<BendDeformer>();
        d->SetAngle(45);
        d->SetGizmoPosition({0.5f, 0, 0});
        EXPECT_EQ(d->BendCount(), 0);
    }
    // Waking, the angle and the gizmo together cost a single bend.
    EXPECT_EQ(d->BendCount(), 1);
    EXPECT_NE(n->GetComponent<MeshFilter>()->sharedMesh, d->OriginalMesh());
}

TEST_F(BendDeformerTest, WithoutAMeshItLogsOnceAndWaits) {
    // Must exist before the component is added, so that a line logged on creation is caught as
    // well.
    ScopedLogCapture log;
    Node* n = Node::Create("Empty");
    auto* d = n->AddComponent<BendDeformer>();
    d->SetAngle(30);
    d->SetAngle(60);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("no mesh to bend"));
    EXPECT_EQ(d->BendCount(), 0);
    n->AddComponent<MeshFilter>(Plate());
    // The filter arrived after the deformer, so this call has to look for a mesh again rather than
    // remember the earlier failure.
    d->SetAngle(90);
    EXPECT_EQ(d->BendCount(), 1);
    ASSERT_TRUE(d->BentMesh());
}

TEST_F(BendDeformerTest, ANewMeshOnTheFilterBecomesTheOriginal) {
    Node* n = Node::Create("Sticker");
    auto* filter = n->AddComponent<MeshFilter>(Plate());
    auto* d = n->AddComponent<BendDeformer>(Bend{.angle = 30});
    MeshPtr other = primitives::CreatePlane(2, 0.4f, 16, 1);
    // Replaces the deformer's copy on the filter directly; the next SetAngle has to notice and
    // take the new mesh as its original.
    filter->sharedMesh = other;
    d->SetAngle(60);
    EXPECT_EQ(d->OriginalMesh(), other);
    // The new plate is cut into 16 parts instead of 32, so a copy left from the old one would have
    // a different vertex count.
    EXPECT_EQ(filter->sharedMesh->vertices.size(), other->vertices.size());
    // The original changed in place: the copy follows.
    other->vertices[0].z += 0.5f;
    other->MarkChanged();
    // Angle 0 makes the copy equal to the original, so the edited vertex can be compared exactly.
    d->SetAngle(0);
    EXPECT_EQ(filter->sharedMesh->vertices[0], other->vertices[0]);
}

TEST_F(BendDeformerTest, RemovingTheDeformerRestoresTheOriginal) {
    Node* n = Node::Create("Sticker");
    n->AddComponent<MeshFilter>(Plate());
    auto* d = n->AddComponent<BendDeformer>(Bend{.angle = 50});
    // Fetched now because the deformer no longer exists after the step.
    MeshPtr original = d->OriginalMesh();
    Destroy(d);
    Step();
    EXPECT_EQ(n->GetComponent<MeshFilter>()->sharedMesh, original);
}

}  // namespace
