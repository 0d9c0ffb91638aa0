// Dropping a mesh's or a texture's CPU copy: what is kept for drawing, that the arrays'
// memory really goes, and that a read afterwards is loud (an assert in debug builds, a log
// line otherwise) and never out of bounds.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/render/mesh.h"
#include "platform/render/primitives.h"
#include "platform/render/skinning.h"
#include "platform/render/texture.h"

namespace {

using namespace platform;

TEST(CpuCopy, DroppedMeshKeepsWhatDrawingAsksAndFreesItsArrays) {
    for (bool skinned : {false, true}) {
        auto mesh = primitives::CreateSphere(0.5f, 12, 8);
        if (skinned)
            for (size_t i = 0; i < mesh->vertices.size(); ++i) {
                BoneInfluence in[2] = {{0, 0.5f}, {i % 2 ? 2 : 1, 0.5f}};
                SetBoneWeights(*mesh, i, in);
            }
        mesh->bindPoses.assign(3, Mat4(1));
        const size_t vertices = mesh->vertices.size(), indices = mesh->indices.size();
        const auto bounds = mesh->Bounds();
        const BoneBounds bones = ComputeBoneBounds(*mesh);
        const uint64_t version = mesh->Version();

        mesh->DropCpuCopy();
        SCOPED_TRACE(skinned ? "skinned" : "rigid");
        EXPECT_TRUE(mesh->CpuCopyDropped());
        EXPECT_EQ(mesh->VertexCount(), vertices);
        EXPECT_EQ(mesh->IndexCount(), indices);
        EXPECT_EQ(mesh->Bounds(), bounds);
        EXPECT_EQ(mesh->HasSkin(), skinned);
        EXPECT_EQ(mesh->Version(), version);
        EXPECT_EQ(mesh->bindPoses.size(), 3u);
        const BoneBounds kept = ComputeBoneBounds(*mesh);
        ASSERT_EQ(kept.boxes.size(), bones.boxes.size());
        for (size_t b = 0; b < kept.boxes.size(); ++b) EXPECT_EQ(kept.boxes[b], bones.boxes[b]) << b;
        // The memory goes, not only the sizes.
        EXPECT_EQ(mesh->vertices.capacity() + mesh->normals.capacity() + mesh->uv.capacity() +
                      mesh->colors.capacity() + mesh->indices.capacity() + mesh->boneIndices.capacity() +
                      mesh->boneWeights.capacity(),
                  0u);

        // Clear makes it an ordinary, empty mesh again.
        mesh->Clear();
        EXPECT_FALSE(mesh->CpuCopyDropped());
        EXPECT_EQ(mesh->VertexCount(), 0u);
        EXPECT_TRUE(mesh->CheckCpuCopy("test"));
    }
}

TEST(CpuCopy, ReadingADroppedMeshIsLoud) {
    auto mesh = primitives::CreateCube();
    mesh->name = "Cube";
    EXPECT_TRUE(mesh->CheckCpuCopy("test"));
    mesh->DropCpuCopy();
    EXPECT_DEBUG_DEATH(mesh->RecalculateNormals(), "dropped");
#ifdef NDEBUG
    ScopedLogCapture log;
    EXPECT_FALSE(mesh->CheckCpuCopy("bot"));
    EXPECT_TRUE(log.Contains("bot: mesh \"Cube\""));
    std::vector<Vec3> positions;
    SkinVertices(*mesh, {}, positions);
    EXPECT_TRUE(positions.empty());
    EXPECT_TRUE(log.Contains("SkinVertices"));
#endif
}

TEST(CpuCopy, DroppedTextureFreesItsTexelsAndReadsTransparentAfterALoudLine) {
    Texture t(64, 32, Color::White());
    t.name = "hud_button";
    t.DropCpuCopy();
    EXPECT_TRUE(t.CpuCopyDropped());
    EXPECT_EQ(t.Width(), 64);
    EXPECT_EQ(t.Height(), 32);
    EXPECT_DEBUG_DEATH(t.GetPixel(3, 3), "dropped");
#ifdef NDEBUG
    t.DropCpuCopy();  // the death test's statement ran here, and restored it
    ScopedLogCapture log;
    EXPECT_EQ(t.GetPixel(3, 3), Color::Clear());
    EXPECT_TRUE(log.Contains("texture \"hud_button\": GetPixel"));
    // Read back whole and writable again, so no caller indexes past an empty array.
    EXPECT_FALSE(t.CpuCopyDropped());
    EXPECT_EQ(t.Pixels().size(), size_t(64) * 32 * 4);
    t.SetPixel(1, 1, Color::White());
    EXPECT_EQ(t.GetPixel(1, 1), Color::White());
#endif
}

}  // namespace
