// Bones by name and order, and bind poses taken from the rig at rest.
#include "platform/render/skeleton.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform;

class SkeletonTest : public testsupport::EngineTest {
protected:
    // In world space the hips stand at y = 1, the spine at 1.3 and the head at 1.8. All four nodes
    // exist before BuildFrom walks them.
    void SetUp() override {
        EngineTest::SetUp();
        hips = Node::Create("Hips");
        hips->SetPosition(Vec3(0, 1, 0));
        Node* spine = Node::Create("Spine", hips);
        spine->SetLocalPosition(Vec3(0, 0.3f, 0));
        Node::Create("Head", spine)->SetLocalPosition(Vec3(0, 0.5f, 0));
        Node::Create("LeftLeg", hips)->SetLocalPosition(Vec3(-0.1f, -0.1f, 0));
        skeleton = hips->AddComponent<Skeleton>();
        skeleton->BuildFrom(hips);
    }
    Node* hips = nullptr;
    Skeleton* skeleton = nullptr;
};

TEST_F(SkeletonTest, BonesRunDepthFirstFromTheRoot) {
    ASSERT_EQ(skeleton->bones.size(), 4u);
    // Head before LeftLeg is what tells depth-first from breadth-first order, which would put
    // LeftLeg third.
    const char* order[] = {"Hips", "Spine", "Head", "LeftLeg"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(skeleton->bones[i]->name, order[i]);
        EXPECT_EQ(skeleton->BoneIndex(order[i]), i);
    }
}

TEST_F(SkeletonTest, MissingBoneIsLoggedOnceAndReadsEmpty) {
    ScopedLogCapture log;
    EXPECT_EQ(skeleton->FindBone("Tail"), nullptr);
    EXPECT_EQ(skeleton->FindBone("Tail"), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Tail"));
    // The unknown name sits in the middle to show that it keeps its place as an empty entry, so
    // results line up with the names asked for.
    std::vector<std::string> names = {"Head", "Tail", "Hips"};
    auto some = skeleton->Bones(names);
    ASSERT_EQ(some.size(), 3u);
    EXPECT_EQ(some[0]->name, "Head");
    EXPECT_FALSE(some[1]);
    EXPECT_EQ(some[2]->name, "Hips");

    Destroy(skeleton->FindBone("Head"));
    // The frame step lets the destruction take effect before the slot is read. The slot itself
    // stays, so the indices of other bones do not shift.
    Step();
    EXPECT_FALSE(skeleton->bones[2]);  // a destroyed bone reads empty, not dangling
    EXPECT_EQ(skeleton->BoneIndex("Head"), -1);
}

TEST_F(SkeletonTest, BindPosesUndoEachBoneAtRest) {
    Node* meshNode = Node::Create("Body");
    // Away from the origin, so a bind pose that left out the mesh's own transform would fail.
    meshNode->SetPosition(Vec3(0.2f, 0, 0.5f));
    auto poses = skeleton->BindPoses(*meshNode);
    ASSERT_EQ(poses.size(), 4u);
    for (size_t b = 0; b < poses.size(); ++b) {
        // A bind pose takes mesh space to bone space at rest: the inverse of the bone's matrix
        // times the mesh node's. Multiplying by the bone's matrix must therefore give back the
        // mesh node's matrix.
        Mat4 rest = skeleton->bones[b]->LocalToWorld() * poses[b];
        Mat4 mesh = meshNode->LocalToWorld();
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(rest[c][r], mesh[c][r], 1e-5f);
    }
}

}  // namespace
