#pragma once
// Draws a skinned mesh bent by its bones. The GPU skins it in the vertex stage from a bone
// palette (at most kMaxGpuBones bones, four weights a vertex); a mesh that needs more
// bones is skinned on the CPU each frame instead (logged once). Headless, the palette,
// the bounds and BakeMesh work the same, so tests and tools can read the pose.
// Material slot i draws submesh i, as for MeshRenderer; the model matrix is this node's.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/skinning.h"

namespace platform {

class Node;
class Skeleton;

class SkinnedMeshRenderer : public Renderer {
public:
    // 64 bones x 3 rows = 192 vertex uniform vectors, inside what GLES 3 promises (256).
    static constexpr int kMaxGpuBones = 64;

    // Rest-pose vertices with skin channels and bind poses (see mesh.h).
    MeshPtr sharedMesh;
    // The mesh's bone b is bones[b]; a missing or destroyed bone keeps its vertices at rest.
    std::vector<Ref<Node>> bones;

    // Takes every bone of the skeleton in its order; when the mesh has no bind poses yet
    // they are taken from the rig as it stands now (so call it with the rig at rest).
    void SetSkeleton(const Skeleton& skeleton);

    // Recomputes the palette from the bones as they stand now; the renderer calls it once
    // a frame before drawing. Entries past the bones (or bind poses) are identity.
    const std::vector<Mat4>& UpdatePalette();
    const std::vector<Mat4>& Palette() const { return palette; }
    // The palette as three rows of each affine matrix, as the vertex stage takes it.
    const std::vector<Vec4>& PaletteRows() const { return rows; }

    // Bounds of the mesh in the palette's pose (UpdatePalette first): in this node's
    // space, and an axis-aligned world box around that one. They contain every skinned
    // vertex (see BoneBounds).
    std::pair<Vec3, Vec3> LocalBounds();
    std::pair<Vec3, Vec3> WorldBounds();

    // Skins the mesh into out in this node's space, with the current palette: positions
    // and normals skinned, UVs, colours, indices and submeshes copied, no skin channels.
    void BakeMesh(Mesh& out) const;

    // The vertex stage can skin this mesh: it has skin channels and at most kMaxGpuBones
    // palette entries.
    bool SkinsOnGpu() const;
    // What draws when the GPU cannot skin: the CPU-skinned mesh, rebuilt on each call.
    const Mesh& CpuSkinnedMesh();

private:
    void Report(const std::string& line);
    const BoneBounds& Bounds();

    std::vector<Mat4> palette;
    std::vector<Vec4> rows;
    BoneBounds boneBounds;
    const Mesh* boundsMesh = nullptr;
    uint64_t boundsVersion = 0;
    size_t boundsVertices = 0;
    Mesh cpuMesh;
    std::set<std::string> reported;
};

}  // namespace platform
