// Skin weights, their bytes for the GPU, CPU skinning and pose bounds on small meshes.
#include "platform/render/skinning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include <glm/gtc/matrix_transform.hpp>

namespace {

using namespace platform;

// Vertex i lies at (i, i/2, -i). No bone channels are filled, so each test starts from a mesh
// without a skin.
Mesh Points(size_t n) {
    Mesh m;
    for (size_t i = 0; i < n; ++i) m.vertices.emplace_back(float(i), 0.5f * float(i), -float(i));
    return m;
}

float Sum(const Vec4& w) {
    return w.x + w.y + w.z + w.w;
}

TEST(SkinningTest, WeightsKeepTheFourHeaviestAndSumToOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<BoneInfluence> in;
        std::array<uint8_t, 4> bones;
        Vec4 weights;
    };
    // In the case of six, bones 2 and 5 tie at 0.1 and the one given first stays; the four kept
    // sum to 0.85, so 0.3 becomes about 0.353. Repeats are added before sorting: bone 7 reaches
    // 0.25 + 0.25 = 0.5 and so comes ahead of bone 2 with 0.4.
    const Case cases[] = {
        {"one bone", {{3, 0.2f}}, {3, 0, 0, 0}, {1, 0, 0, 0}},
        {"two, scaled to one", {{1, 1}, {2, 3}}, {2, 1, 0, 0}, {0.75f, 0.25f, 0, 0}},
        {"six: the lightest two go",
         {{0, 0.05f}, {1, 0.3f}, {2, 0.1f}, {3, 0.2f}, {4, 0.25f}, {5, 0.1f}},
         {1, 4, 3, 2},
         Vec4(0.3f, 0.25f, 0.2f, 0.1f) / 0.85f},
        {"repeats of a bone add up", {{7, 0.25f}, {2, 0.4f}, {7, 0.25f}}, {7, 2, 0, 0},
         Vec4(0.5f, 0.4f, 0, 0) / 0.9f},
        {"negative, NaN and out-of-range influences are dropped",
         {{1, -2}, {2, nan}, {300, 5}, {-1, 5}, {4, 0.5f}},
         {4, 0, 0, 0},
         {1, 0, 0, 0}},
        {"nothing left: the fallback bone", {{1, 0}, {2, -1}}, {9, 0, 0, 0}, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Only the second of two vertices is set, so the first shows what the call fills in for
        // the rest of the mesh.
        Mesh m = Points(2);
        // 9 is the fallback bone, which takes full weight when no influence is usable.
        SetBoneWeights(m, 1, c.in, 9);
        ASSERT_TRUE(m.HasSkin()) << c.what;
        EXPECT_EQ(m.boneIndices[1], c.bones) << c.what;
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(m.boneWeights[1][k], c.weights[k], 1e-6f) << c.what;
        EXPECT_NEAR(Sum(m.boneWeights[1]), 1, 1e-6f) << c.what;
        // The vertex not set follows bone 0 fully.
        EXPECT_EQ(m.boneWeights[0], Vec4(1, 0, 0, 0)) << c.what;
    }
}

TEST(SkinningTest, NormalizeMendsChannelsFilledByHand) {
    Mesh m = Points(3);
    // The first vertex only needs scaling, 2 and 2 to 0.5 each. In the second, bone 1 adds up to
    // 0.4, bone 3 drops out for its negative weight, and 0.4 scales to 1. The third has no entry
    // at all and must gain one.
    m.boneIndices = {{2, 5, 0, 0}, {1, 1, 3, 0}};
    m.boneWeights = {{2, 2, 0, 0}, {0.2f, 0.2f, -1, 0}};  // one short of the vertices
    NormalizeBoneWeights(m);
    ASSERT_TRUE(m.HasSkin());
    EXPECT_EQ(m.boneIndices[0], (std::array<uint8_t, 4>{2, 5, 0, 0}));
    EXPECT_EQ(m.boneWeights[0], Vec4(0.5f, 0.5f, 0, 0));
    EXPECT_EQ(m.boneIndices[1], (std::array<uint8_t, 4>{1, 0, 0, 0}));  // bone 1 twice: merged
    EXPECT_EQ(m.boneWeights[1], Vec4(1, 0, 0, 0));
    EXPECT_EQ(m.boneWeights[2], Vec4(1, 0, 0, 0));
    for (const Vec4& w : m.boneWeights) EXPECT_NEAR(Sum(w), 1, 1e-6f);
}

TEST(SkinningTest, GpuWeightBytesSumTo255) {
    // Rounding each weight alone would miss the total: 0.5 gives 127.5, and two of them rounded up
    // make 256; four quarters at 63.75 round to 64 each, also 256. One byte has to give way, hence
    // the tolerance of a whole step.
    const Vec4 cases[] = {{1, 0, 0, 0},           {0.5f, 0.5f, 0, 0},       {1 / 3.f, 1 / 3.f, 1 / 3.f, 0},
                          {0.25f, 0.25f, 0.25f, 0.25f}, {0.7f, 0.2f, 0.07f, 0.03f}, {0, 0, 0, 0}};
    for (const Vec4& w : cases) {
        auto b = QuantizeBoneWeights(w);
        EXPECT_EQ(b[0] + b[1] + b[2] + b[3], 255) << w.x << " " << w.y;
        // All-zero weights still have to give bytes that sum to 255, so they cannot match their
        // input and skip the comparison.
        float sum = Sum(w);
        for (int k = 0; k < 4 && sum > 0; ++k) EXPECT_NEAR(b[k] / 255.f, w[k], 1.f / 255);
    }
    EXPECT_EQ(QuantizeBoneWeights({1, 0, 0, 0})[0], 255);  // one bone: followed exactly
}

TEST(SkinningTest, SkinnedVertexIsTheWeightedBlendOfItsBones) {
    Mesh m = Points(1);
    m.vertices[0] = Vec3(1, 2, 3);
    m.normals = {Vec3(0, 1, 0)};
    BoneInfluence in[2] = {{0, 0.25f}, {1, 0.75f}};
    SetBoneWeights(m, 0, in);
    Mat4 a = glm::translate(Mat4(1), Vec3(4, 0, 0));
    Mat4 b = glm::rotate(Mat4(1), glm::radians(90.f), Vec3(0, 0, 1));
    std::vector<Mat4> palette = {a, b};
    std::vector<Vec3> pos, nrm;
    SkinVertices(m, palette, pos, &nrm);
    // Bone a moves (1, 2, 3) to (5, 2, 3) and b turns it to (-2, 1, 3), so the blend is (-0.25,
    // 1.25, 3).
    Vec3 want = 0.25f * TransformPoint(a, m.vertices[0]) + 0.75f * TransformPoint(b, m.vertices[0]);
    EXPECT_NEAR(glm::distance(pos[0], want), 0, 1e-5f);
    // The blended normal is (-0.75, 0.25, 0), about 0.79 long, so this holds only if the result is
    // normalized again.
    EXPECT_NEAR(glm::length(nrm[0]), 1, 1e-5f);

    // A bone past the palette keeps its vertices at rest.
    SkinVertices(m, std::span<const Mat4>(palette.data(), 1), pos, nullptr);
    // Bone 1 now has no matrix and counts as the identity for its share: 0.25 of (5, 2, 3) plus
    // 0.75 of (1, 2, 3) is (2, 2, 3).
    Vec3 rest = 0.25f * TransformPoint(a, m.vertices[0]) + 0.75f * m.vertices[0];
    EXPECT_NEAR(glm::distance(pos[0], rest), 0, 1e-5f);
}

TEST(SkinningTest, PoseBoundsContainEverySkinnedVertex) {
    // The fixed seed gives the same meshes and poses on every run with the same library.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    Mesh m;
    for (int i = 0; i < 300; ++i) {
        m.vertices.emplace_back(u(rng) * 2, u(rng) * 3, u(rng));
        // Adding 1.1 keeps the random weights above zero. Some vertices name a bone twice, such as
        // i = 0 with bone 0 in both places, so merging is covered too.
        BoneInfluence in[3] = {{i % 5, u(rng) + 1.1f}, {(i * 3) % 5, u(rng) + 1.1f}, {4, 0.3f}};
        SetBoneWeights(m, m.vertices.size() - 1, in);
    }
    // Computed once, as the bounds depend on the mesh and its weights but not on the pose. Weights
    // are not negative and sum to one, so a skinned vertex lies between the places its bones would
    // put it, and a box around all the moved bone bounds holds it.
    BoneBounds bounds = ComputeBoneBounds(m);
    for (int pose = 0; pose < 20; ++pose) {
        std::vector<Mat4> palette;
        for (int b = 0; b < 5; ++b) {
            Mat4 p = glm::translate(Mat4(1), Vec3(u(rng), u(rng), u(rng)) * 3.f);
            p = glm::rotate(p, u(rng) * 3.f, glm::normalize(Vec3(u(rng), u(rng), u(rng)) + 0.01f));
            palette.push_back(glm::scale(p, Vec3(1 + 0.5f * u(rng))));
        }
        auto [lo, hi] = SkinnedBounds(bounds, palette);
        std::vector<Vec3> pos;
        SkinVertices(m, palette, pos);
        for (const Vec3& p : pos) {
            // The small slack covers rounding, since the box and the vertices are computed along
            // different paths.
            EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, lo - 1e-4f)) &&
                        glm::all(glm::lessThanEqual(p, hi + 1e-4f)))
                << "pose " << pose;
        }
    }
}

}  // namespace
