#include "content/characters/skin_weights.h"

#include <algorithm>

#include "content/characters/rig.h"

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
                if (inf.weight[k] <= 0 || inf.group[k] >= boneOfGroup.size()) continue;
                int bone = boneOfGroup[inf.group[k]];
                in.push_back({bone < 0 ? fallbackBone : bone, inf.weight[k]});
            }
        }
        SetBoneWeights(mesh, v, in, fallbackBone);
    }
    model.SetSkin(part, BoneNames());
}

}  // namespace content::characters
