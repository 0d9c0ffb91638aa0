// The skinned renderer's CPU side: palettes from bones, the rest pose, bones that go
// missing, pose bounds and the CPU fallback past the GPU's bone count.
#include "platform/render/skinned_mesh_renderer.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/render/primitives.h"
#include "platform/render/skeleton.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform;

float Distance(const Mesh& a, const Mesh& b) {
    float worst = 0;
    for (size_t i = 0; i < a.vertices.size(); ++i)
        worst = std::max(worst, glm::distance(a.vertices[i], b.vertices[i]));
    return worst;
}

// An arm of two bones (upper at the shoulder, lower at the elbow) inside a box mesh
// whose vertices go fully to the upper bone below y = 0.5 and to the lower bone above,
// except one blended ring; the figure and the arm stand turned and moved, so rest poses
// are not the identity.
class SkinnedRendererTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        figure = Node::Create("Figure");
        figure->SetPosition(Vec3(2, 0, 1));
        figure->SetEulerAngles(Vec3(0, 30, 0));
        upper = Node::Create("Upper", figure);
        upper->SetLocalPosition(Vec3(0.3f, 1.2f, 0));
        lower = Node::Create("Lower", upper);
        lower->SetLocalPosition(Vec3(0, 0.5f, 0));
        auto* skeleton = upper->AddComponent<Skeleton>();
        skeleton->BuildFrom(upper);

        mesh = primitives::CreateRevolved({{0.1f, 0}, {0.1f, 0.5f}, {0.1f, 1}}, 8);
        // Place the arm's mesh over the bones: from the shoulder up one unit.
        for (auto& v : mesh->vertices) v += Vec3(0.3f, 1.2f, 0);
        for (size_t i = 0; i < mesh->vertices.size(); ++i) {
            float y = mesh->vertices[i].y - 1.2f;
            BoneInfluence in[2] = {{0, y < 0.5f ? 1.f : 0.f}, {1, y < 0.5f ? 0.f : 1.f}};
            if (std::abs(y - 0.5f) < 0.01f) in[0].weight = in[1].weight = 0.5f;
            SetBoneWeights(*mesh, i, in);
        }
        skin = Node::Create("Skin", figure);
        renderer = skin->AddComponent<SkinnedMeshRenderer>();
        renderer->sharedMesh = mesh;
        renderer->SetSkeleton(*skeleton);
    }

    Mesh Baked() {
        renderer->UpdatePalette();
        Mesh out;
        renderer->BakeMesh(out);
        return out;
    }

    Node* figure = nullptr;
    Node* upper = nullptr;
    Node* lower = nullptr;
    Node* skin = nullptr;
    MeshPtr mesh;
    SkinnedMeshRenderer* renderer = nullptr;
};

TEST_F(SkinnedRendererTest, RestPosePaletteLeavesTheMeshUnchanged) {
    ASSERT_EQ(mesh->bindPoses.size(), 2u);
    Mesh out = Baked();
    ASSERT_EQ(out.vertices.size(), mesh->vertices.size());
    EXPECT_LT(Distance(out, *mesh), 1e-5f);
    for (const Mat4& m : renderer->Palette())
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(m[c][r], c == r ? 1.f : 0.f, 1e-5f);
    // Moving the whole figure moves nothing in the renderer's own space.
    figure->SetPosition(Vec3(-4, 2, 9));
    EXPECT_LT(Distance(Baked(), *mesh), 1e-5f);
}

TEST_F(SkinnedRendererTest, FullyWeightedVertexFollowsItsBoneExactly) {
    upper->SetLocalEulerAngles(Vec3(0, 0, 40));
    lower->SetLocalEulerAngles(Vec3(25, 0, -60));
    lower->SetLocalScale(Vec3(1.2f));
    Mesh out = Baked();
    Mat4 rendererToWorld = skin->LocalToWorld();
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        if (mesh->boneWeights[i].x != 1) continue;  // the blended ring
        const Node* bone = mesh->boneIndices[i][0] == 0 ? upper : lower;
        Vec3 want = TransformPoint(bone->LocalToWorld() * mesh->bindPoses[mesh->boneIndices[i][0]],
                                   mesh->vertices[i]);
        EXPECT_NEAR(glm::distance(TransformPoint(rendererToWorld, out.vertices[i]), want), 0, 1e-4f)
            << "vertex " << i;
    }
}

TEST_F(SkinnedRendererTest, BoundsFollowThePoseAndHoldEveryVertex) {
    auto [restLo, restHi] = (renderer->UpdatePalette(), renderer->WorldBounds());
    for (int pose = 0; pose < 8; ++pose) {
        upper->SetLocalEulerAngles(Vec3(10.f * pose, 0, 35.f * pose));
        lower->SetLocalEulerAngles(Vec3(0, 20.f * pose, -50.f * pose));
        figure->SetPosition(Vec3(pose, 0, -pose));
        Mesh out = Baked();
        auto [lo, hi] = renderer->WorldBounds();
        Mat4 toWorld = skin->LocalToWorld();
        for (const Vec3& v : out.vertices) {
            Vec3 p = TransformPoint(toWorld, v);
            EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, lo - 1e-4f)) &&
                        glm::all(glm::lessThanEqual(p, hi + 1e-4f)))
                << "pose " << pose;
        }
        if (pose > 0) {
            EXPECT_NE(lo, restLo);  // the box moved with the arm
        }
    }
}

TEST_F(SkinnedRendererTest, MissingBonesKeepTheirVerticesAtRestAndSaySoOnce) {
    ScopedLogCapture log;
    upper->SetLocalEulerAngles(Vec3(0, 0, 30));  // moves both bones' vertices
    Mesh bent = Baked();
    // The lower bone goes; its vertices return to rest while the upper bone's stay bent.
    renderer->bones[1].Reset();
    Mesh out = Baked();
    Baked();
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        if (mesh->boneWeights[i].x != 1) continue;
        if (mesh->boneIndices[i][0] == 1) {  // lower only
            EXPECT_LT(glm::distance(out.vertices[i], mesh->vertices[i]), 1e-5f);
        }
        if (mesh->boneIndices[i][0] == 0) {  // upper only
            EXPECT_LT(glm::distance(out.vertices[i], bent.vertices[i]), 1e-5f);
        }
    }
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("bone 1 is missing"));

    // A vertex naming a bone the renderer does not have: at rest, logged.
    mesh->boneIndices[0] = {5, 0, 0, 0};
    mesh->MarkChanged();
    out = Baked();
    EXPECT_EQ(renderer->Palette().size(), 6u);  // every named bone gets an entry
    EXPECT_LT(glm::distance(out.vertices[0], mesh->vertices[0]), 1e-5f);
    EXPECT_TRUE(log.Contains("bone 5"));
}

TEST_F(SkinnedRendererTest, MoreBonesThanTheGpuTakesSkinOnTheCpu) {
    renderer->UpdatePalette();
    EXPECT_TRUE(renderer->SkinsOnGpu());
    ScopedLogCapture log;
    Node* parent = lower;
    for (int b = 2; b < SkinnedMeshRenderer::kMaxGpuBones + 1; ++b) {
        parent = Node::Create("Extra", parent);
        renderer->bones.emplace_back(parent);
        mesh->bindPoses.push_back(parent->WorldToLocal() * skin->LocalToWorld());
    }
    upper->SetLocalEulerAngles(Vec3(0, 0, 30));
    renderer->UpdatePalette();
    EXPECT_FALSE(renderer->SkinsOnGpu());
    EXPECT_TRUE(log.Contains("skinned on the CPU"));
    Mesh out = Baked();
    const Mesh& cpu = renderer->CpuSkinnedMesh();
    EXPECT_TRUE(cpu.dynamic);
    EXPECT_LT(Distance(cpu, out), 1e-6f);
    EXPECT_FALSE(cpu.HasSkin());
}

}  // namespace
