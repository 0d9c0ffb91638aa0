#pragma once
// Skinning on the CPU side: bone weights (at most four a vertex, summing to one), bone
// palettes, skinned vertices and pose bounds. The GPU skins the same way in the vertex
// stage (see SkinnedMeshRenderer); this path serves headless runs, bounds and tests.
//
// A palette entry takes a rest-pose vertex of the mesh to where bone b has moved it, in
// the renderer's space: palette[b] = worldToRenderer * boneToWorld[b] * bindPoses[b].
// A skinned vertex is sum(weight_k * palette[bone_k] * vertex).
#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace platform {

inline constexpr int kMaxBoneInfluences = 4;
inline constexpr int kMaxBones = 256;  // bone indices are bytes

struct BoneInfluence {
    int bone = 0;
    float weight = 0;
};

// Sets one vertex's skin from any number of influences: keeps the four heaviest (ties go
// to the lower bone), drops weights that are not positive and finite and bones outside
// 0..255, merges repeats of a bone, and normalises what is left to sum to one. With nothing
// left the vertex follows fallbackBone fully. Grows both channels to the vertex count.
void SetBoneWeights(Mesh& mesh, size_t vertex, std::span<const BoneInfluence> influences,
                    int fallbackBone = 0);
// The same rules over every vertex, for channels filled by hand. Channels of the wrong
// length are grown (new vertices follow bone 0) or cut to the vertex count.
void NormalizeBoneWeights(Mesh& mesh);

// Weights as the GPU gets them: bytes that sum to exactly 255 (largest remainders).
std::array<uint8_t, 4> QuantizeBoneWeights(const Vec4& weights);

// One palette entry per bone; the rest pose (all identity) leaves the mesh unchanged.
Mat4 PaletteEntry(const Mat4& worldToRenderer, const Mat4& boneToWorld, const Mat4& bindPose);

// Skinned positions (and normals, when asked, unit length) of every vertex. Bones past the
// palette keep their vertices at rest. A mesh without skin is copied as it is.
void SkinVertices(const Mesh& mesh, std::span<const Mat4> palette, std::vector<Vec3>& positions,
                  std::vector<Vec3>* normals = nullptr);

// Per-bone boxes of the rest-pose vertices each bone moves (weight > 0). Skinned bounds
// are the union of each box moved by its bone: every skinned vertex is a weighted mean of
// points inside those moved boxes, so it lies inside their union.
struct BoneBounds {
    std::vector<std::pair<Vec3, Vec3>> boxes;  // per bone; lo > hi when the bone moves nothing
    bool empty = true;
};
BoneBounds ComputeBoneBounds(const Mesh& mesh);
// (min, max) in the renderer's space; zero when the mesh is empty.
std::pair<Vec3, Vec3> SkinnedBounds(const BoneBounds& bounds, std::span<const Mat4> palette);

}  // namespace platform
