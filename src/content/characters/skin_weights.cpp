/*
 * Gives meshes their bone weights and makes their simplified copies. WeighBy turns a weight
 * function into a shape's named influence groups, and SkinPart resolves such group names to bone
 * indices and writes the result into a part's mesh. AddCoarseLevels copies a part at lower detail
 * and stores the error in the copy's name, which IsCoarseLevel decodes.
 */
#include "content/characters/skin_weights.h"

#include <algorithm>
#include <cmath>

#include "content/characters/rig.h"
#include "platform/render/mesh_lod.h"

namespace content::characters {

using namespace platform;
using namespace platform::model;

void WeighBy(Shape& shape, const std::function<std::vector<BoneInfluence>(Vec3)>& weigh) {
    // Group 0 is the kit's unnamed group; bone b is group b + 1.
    shape.groups = {""};
    for (const BoneDef& b : kBones) shape.groups.emplace_back(b.name);
    shape.influences.assign(shape.positions.size(), Influence{});
    for (size_t v = 0; v < shape.positions.size(); ++v) {
        std::vector<BoneInfluence> in = weigh(shape.positions[v]);
        // Written as !(weight > 0) so that NaN is dropped too; a NaN would break the ordering the
        // sort below relies on.
        std::erase_if(in, [](const BoneInfluence& i) {
            return !(i.weight > 0) || i.bone < 0 || i.bone >= kBoneCount;
        });
        std::stable_sort(in.begin(), in.end(), [](const BoneInfluence& a, const BoneInfluence& b) {
            return a.weight > b.weight;
        });
        if (in.size() > 4) in.resize(4);
        float sum = 0;
        for (const BoneInfluence& i : in) sum += i.weight;
        Influence& out = shape.influences[v];
        for (size_t k = 0; k < in.size(); ++k) {
            out.group[k] = static_cast<uint16_t>(in[k].bone + 1);
            // An empty list skips this loop, so a zero sum is never divided by; weights 3 and 1
            // become 0.75 and 0.25.
            out.weight[k] = in[k].weight / sum;
        }
    }
}

void SkinPart(Model& model, int part, int fallbackBone) {
    ModelPart& p = model.parts[static_cast<size_t>(part)];
    if (!p.mesh) return;
    Mesh& mesh = *p.mesh;
    std::vector<int> boneOfGroup;
    for (const std::string& g : p.groups) boneOfGroup.push_back(FindBone(g));
    mesh.boneIndices.clear();
    mesh.boneWeights.clear();
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
        std::vector<BoneInfluence> in;
        if (v < p.influences.size()) {
            const Influence& inf = p.influences[v];
            for (int k = 0; k < 4; ++k) {
                // inf.group indexes p.groups, so an index past the names is skipped, while a valid
                // group whose name matches no bone goes to fallbackBone.
                if (inf.weight[k] <= 0 || inf.group[k] >= boneOfGroup.size()) continue;
                int bone = boneOfGroup[inf.group[k]];
                in.push_back({bone < 0 ? fallbackBone : bone, inf.weight[k]});
            }
        }
        SetBoneWeights(mesh, v, in, fallbackBone);
    }
    model.SetSkin(part, BoneNames());
}

// A level is only drawn where it stands small: a soft gradient (baked occlusion, the
// cheeks) may spread over its larger triangles, a painted edge (skin to dress, a trim)
// still keeps its vertices.
constexpr float kCoarseColourTolerance = 0.1f;

int AddCoarseLevels(Model& model, const std::string& part, const std::vector<float>& errors,
                    int keepSubMesh) {
    const int index = model.Find(part);
    if (index < 0 || !model.parts[static_cast<size_t>(index)].mesh) return 0;
    int added = 0;
    for (float error : errors) {
        // Fetched again on every round because the push_back below may move the parts and leave an
        // older reference dangling.
        const ModelPart& full = model.parts[static_cast<size_t>(index)];
        MeshPtr coarse = CoarserMesh(*full.mesh, error, kCoarseColourTolerance, keepSubMesh);
        if (!coarse) continue;
        ModelPart level;
        // An error of 0.0015 gives the suffix 1500, the form IsCoarseLevel reads back.
        level.name = part + ".LOD" + std::to_string(std::lround(error * 1e6f));
        level.parent = full.parent;
        level.position = full.position;
        level.rotation = full.rotation;
        level.scale = full.scale;
        level.mesh = std::move(coarse);
        level.surface = full.surface;
        level.moreSurfaces = full.moreSurfaces;
        level.bones = full.bones;
        model.parts.push_back(std::move(level));
        ++added;
    }
    return added;
}

float IsCoarseLevel(const std::string& partName, std::string* base) {
    const size_t at = partName.rfind(".LOD");
    // Needs at least one character after the marker and at most eight, so the number stays below
    // 100,000,000 and fits even a 32-bit long.
    if (at == std::string::npos || at + 4 >= partName.size() || partName.size() - at > 12) return 0;
    long micrometres = 0;
    for (size_t i = at + 4; i < partName.size(); ++i) {
        if (partName[i] < '0' || partName[i] > '9') return 0;
        micrometres = micrometres * 10 + (partName[i] - '0');
    }
    if (base) *base = partName.substr(0, at);
    return static_cast<float>(micrometres) * 1e-6f;
}

}  // namespace content::characters
