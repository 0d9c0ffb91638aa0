/*
 * Prepares bone weights for the GPU and does the CPU side of skinning. Weights set per vertex or
 * normalised in bulk pass through the same Select and Store steps, so both obey the same limits.
 * Skinning and bounds then read those channels with a palette, and both treat a bone beyond the
 * palette as identity, which keeps the bounds in step with the vertices.
 */
#include "platform/render/skinning.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Influences kept for one vertex, heaviest first.
struct Kept {
    std::array<BoneInfluence, kMaxBoneInfluences> items{};
    int count = 0;
};

// Runs when models are built, not per frame, so a small vector is fine here.
Kept Select(std::span<const BoneInfluence> influences) {
    // Merge repeats first so a bone listed twice counts once with both weights.
    std::vector<BoneInfluence> merged;
    for (const BoneInfluence& in : influences) {
        // Written as a negated comparison so that NaN, which fails every comparison, is dropped
        // along with zero and negatives.
        if (!(in.weight > 0) || !std::isfinite(in.weight)) continue;
        if (in.bone < 0 || in.bone >= kMaxBones) continue;
        auto same = std::find_if(merged.begin(), merged.end(),
                                 [&](const BoneInfluence& m) { return m.bone == in.bone; });
        if (same != merged.end())
            same->weight += in.weight;
        else
            merged.push_back(in);
    }
    // Sorting follows merging because repeats can outrank a single weight: bone 7 listed at 0.3
    // and 0.3 beats bone 2 at 0.5. The tie on bone index makes the result independent of input
    // order.
    std::sort(merged.begin(), merged.end(), [](const BoneInfluence& a, const BoneInfluence& b) {
        return a.weight != b.weight ? a.weight > b.weight : a.bone < b.bone;
    });
    Kept kept;
    kept.count = static_cast<int>(std::min<size_t>(merged.size(), kMaxBoneInfluences));
    std::copy_n(merged.begin(), kept.count, kept.items.begin());
    return kept;
}

void Store(Mesh& mesh, size_t vertex, const Kept& kept, int fallbackBone) {
    std::array<uint8_t, 4> bones{};
    Vec4 weights(0);
    float sum = 0;
    for (int i = 0; i < kept.count; ++i) sum += kept.items[i].weight;
    // Finite weights can still add up to infinity, and dividing by that would zero them all, so
    // this case also goes to the fallback bone.
    if (kept.count == 0 || !(sum > 0) || !std::isfinite(sum)) {
        bones[0] = static_cast<uint8_t>(std::clamp(fallbackBone, 0, kMaxBones - 1));
        weights[0] = 1;
    } else {
        for (int i = 0; i < kept.count; ++i) {
            bones[i] = static_cast<uint8_t>(kept.items[i].bone);
            // Dividing by the kept sum makes up for dropped influences: of 4, 3, 2, 1, 1 the first
            // four stay, sum to 10 and become 0.4, 0.3, 0.2, 0.1.
            weights[i] = kept.items[i].weight / sum;
        }
    }
    mesh.boneIndices[vertex] = bones;
    mesh.boneWeights[vertex] = weights;
}

void GrowChannels(Mesh& mesh) {
    size_t n = mesh.vertices.size();
    mesh.boneIndices.resize(n, std::array<uint8_t, 4>{});
    // Only added entries get this default of full weight on bone 0; existing ones keep their
    // values.
    mesh.boneWeights.resize(n, Vec4(1, 0, 0, 0));
}

}  // namespace

void SetBoneWeights(Mesh& mesh, size_t vertex, std::span<const BoneInfluence> influences,
                    int fallbackBone) {
    if (vertex >= mesh.vertices.size()) return;
    GrowChannels(mesh);
    Store(mesh, vertex, Select(influences), fallbackBone);
}

void NormalizeBoneWeights(Mesh& mesh) {
    GrowChannels(mesh);
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
        std::array<BoneInfluence, 4> in{};
        for (int k = 0; k < 4; ++k) in[k] = {mesh.boneIndices[v][k], mesh.boneWeights[v][k]};
        // The vertex's own first bone is the fallback, so a vertex with no usable weight stays
        // with the bone it already names.
        Store(mesh, v, Select(in), mesh.boneIndices[v][0]);
    }
    mesh.MarkChanged();
}

std::array<uint8_t, 4> QuantizeBoneWeights(const Vec4& w) {
    std::array<uint8_t, 4> out{};
    float sum = 0;
    for (int k = 0; k < 4; ++k) sum += std::max(w[k], 0.f);
    if (!(sum > 0) || !std::isfinite(sum)) {
        // Without a usable sum the first bone slot takes the full weight, which keeps the total at
        // 255.
        out[0] = 255;
        return out;
    }
    int total = 0;
    std::array<float, 4> rest{};
    for (int k = 0; k < 4; ++k) {
        // Weights 0.37, 0.33, 0.3, 0 scale to 94.35, 84.15, 76.5, 0 and floor to 254 in total; the
        // third has the largest remainder and becomes 77.
        float exact = std::max(w[k], 0.f) / sum * 255.f;
        int whole = static_cast<int>(std::floor(exact));
        out[k] = static_cast<uint8_t>(whole);
        rest[k] = exact - float(whole);
        total += whole;
    }
    // Hand the missing units to the largest remainders, so the bytes sum to 255.
    while (total < 255) {
        int best = static_cast<int>(std::max_element(rest.begin(), rest.end()) - rest.begin());
        ++out[best];
        // Below any real remainder, so one slot is not raised twice while others wait.
        rest[best] = -1;
        ++total;
    }
    return out;
}

Mat4 PaletteEntry(const Mat4& worldToRenderer, const Mat4& boneToWorld, const Mat4& bindPose) {
    // Applied right to left: mesh space to bone space at rest, out to the world by the bone's
    // current pose, then into the renderer's space.
    return worldToRenderer * boneToWorld * bindPose;
}

void SkinVertices(const Mesh& mesh, std::span<const Mat4> palette, std::vector<Vec3>& positions,
                  std::vector<Vec3>* normals) {
    mesh.CheckCpuCopy("SkinVertices");
    size_t n = mesh.vertices.size();
    positions.resize(n);
    bool withNormals = normals && mesh.normals.size() == n;
    // Normals are emptied when the mesh has no matching set, so the caller never keeps stale ones.
    if (normals) normals->resize(withNormals ? n : 0);
    if (!mesh.HasSkin()) {
        std::copy(mesh.vertices.begin(), mesh.vertices.end(), positions.begin());
        if (withNormals) std::copy(mesh.normals.begin(), mesh.normals.end(), normals->begin());
        return;
    }
    static const Mat4 kRest(1);
    for (size_t i = 0; i < n; ++i) {
        // Blending the matrices first gives the same point as blending four transformed points,
        // and the normal can reuse the result.
        Mat4 m(0);
        for (int k = 0; k < 4; ++k) {
            float w = mesh.boneWeights[i][k];
            if (w <= 0) continue;
            size_t b = mesh.boneIndices[i][k];
            m += (b < palette.size() ? palette[b] : kRest) * w;
        }
        positions[i] = Vec3(m * Vec4(mesh.vertices[i], 1));
        if (withNormals) {
            // The zero in w keeps translation out of the normal.
            Vec3 nn = Vec3(m * Vec4(mesh.normals[i], 0));
            // Opposing rotations can cancel to almost nothing; dividing by that length would give
            // garbage, so the rest normal stands in.
            float l = glm::length(nn);
            (*normals)[i] = l > 1e-12f ? nn / l : mesh.normals[i];
        }
    }
}

BoneBounds ComputeBoneBounds(const Mesh& mesh) {
    // A mesh that carries kept boxes answers from them, without its vertices being read.
    if (const BoneBounds* kept = mesh.DroppedBoneBounds()) return *kept;
    BoneBounds out;
    if (mesh.vertices.empty()) return out;
    out.empty = false;
    auto grow = [&](size_t bone, const Vec3& p) {
        // New boxes start inverted, with lo above hi, to mark bones that move nothing. Growing to
        // bone 5 also creates such boxes for unused lower bones.
        if (bone >= out.boxes.size()) out.boxes.resize(bone + 1, {Vec3(1), Vec3(-1)});
        auto& [lo, hi] = out.boxes[bone];
        if (lo.x > hi.x) {
            lo = hi = p;
        } else {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    };
    bool skinned = mesh.HasSkin();
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        if (!skinned) {
            grow(0, mesh.vertices[i]);
            continue;
        }
        bool any = false;
        for (int k = 0; k < 4; ++k) {
            if (mesh.boneWeights[i][k] <= 0) continue;
            grow(mesh.boneIndices[i][k], mesh.vertices[i]);
            any = true;
        }
        if (!any) grow(mesh.boneIndices[i][0], mesh.vertices[i]);
    }
    return out;
}

std::pair<Vec3, Vec3> SkinnedBounds(const BoneBounds& bounds, std::span<const Mat4> palette) {
    if (bounds.empty) return {Vec3(0), Vec3(0)};
    static const Mat4 kRest(1);
    Vec3 lo(0), hi(0);
    // The first corner replaces the zeros in lo and hi; merging with them would stretch the box to
    // the origin.
    bool first = true;
    for (size_t b = 0; b < bounds.boxes.size(); ++b) {
        const auto& [blo, bhi] = bounds.boxes[b];
        if (blo.x > bhi.x) continue;
        const Mat4& m = b < palette.size() ? palette[b] : kRest;
        for (int c = 0; c < 8; ++c) {
            // The bits of c pick min or max per axis: c = 5 takes max x, min y, max z. All eight
            // are needed, since a rotation can make any corner the outermost.
            Vec3 corner((c & 1) ? bhi.x : blo.x, (c & 2) ? bhi.y : blo.y, (c & 4) ? bhi.z : blo.z);
            Vec3 p = TransformPoint(m, corner);
            if (first) {
                lo = hi = p;
                first = false;
            } else {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
        }
    }
    return {lo, hi};
}

}  // namespace platform
