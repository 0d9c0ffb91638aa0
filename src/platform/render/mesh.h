#pragma once
// CPU-side mesh: positions, two UV channels, normals, colours, 16/32-bit indices (chosen
// by vertex count), and for skinned meshes bone indices, bone weights and bind poses. A
// dynamic mesh is rebuilt often (the turned workpiece every cut): the GL renderer updates
// its buffers in place instead of allocating new ones.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gpu_slot.h"

namespace platform {

class Mesh {
public:
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Vec2> uv;   // channel 0
    std::vector<Vec2> uv2;  // channel 1
    std::vector<Vec3> normals;
    std::vector<Color> colors;
    std::vector<uint32_t> indices;  // triangles
    // A coarser triangle list over the same vertices that the shadow pass draws instead of
    // `indices` (empty: it draws `indices`). The shadow map's texels are far larger than
    // a dense mesh's triangles, and its edge is blurred, so the shadow looks the same.
    std::vector<uint32_t> shadowIndices;
    // Skinning channels (see skinning.h): up to four bones a vertex and their weights,
    // summing to one; both empty or one entry per vertex. bindPoses[b] takes the mesh's
    // space to bone b's space at rest (the inverse of the bone's rest matrix).
    std::vector<std::array<uint8_t, 4>> boneIndices;
    std::vector<Vec4> boneWeights;
    std::vector<Mat4> bindPoses;
    // Index ranges drawn by material slot i; empty: one submesh of every index. Slots past
    // the last submesh draw it again (an overlay material).
    struct SubMesh {
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };
    std::vector<SubMesh> subMeshes;
    bool dynamic = false;

    void Clear();
    // Call after changing the arrays so the renderer re-uploads.
    void MarkChanged() { ++version; }
    uint64_t Version() const { return version; }
    bool Uses32BitIndices() const { return vertices.size() > 65535; }
    // Both skinning channels hold one entry per vertex.
    bool HasSkin() const {
        return !vertices.empty() && boneIndices.size() == vertices.size() &&
               boneWeights.size() == vertices.size();
    }
    void RecalculateNormals();
    // Axis-aligned bounds of the vertices (min, max); zero when empty.
    std::pair<Vec3, Vec3> Bounds() const;

    // The renderer's buffers for this mesh (empty headless).
    mutable GpuSlot gpu;

private:
    uint64_t version = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace platform
