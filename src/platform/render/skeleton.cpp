/*
 * Flattens a node tree into an indexed bone list, looks bones up by name and derives bind poses
 * from where the nodes stand. FindBone and Bones both go through BoneIndex, so duplicate names and
 * destroyed bones resolve alike in each.
 */
#include "platform/render/skeleton.h"

#include "platform/core/log.h"
#include "platform/core/node.h"

namespace platform {
namespace {

// Parent before children: root with children A (child A1) and B gives root 0, A 1, A1 2, B 3.
void Collect(Node* n, std::vector<Ref<Node>>& out) {
    out.emplace_back(n);
    for (size_t i = 0; i < n->ChildCount(); ++i) Collect(n->GetChild(i), out);
}

}  // namespace

void Skeleton::BuildFrom(Node* root) {
    bones.clear();
    if (root) Collect(root, bones);
}

int Skeleton::BoneIndex(std::string_view name) const {
    // The lowest index wins among equal names; a destroyed bone is skipped but still holds its
    // index.
    for (size_t i = 0; i < bones.size(); ++i)
        if (Node* b = bones[i].Get(); b && b->name == name) return static_cast<int>(i);
    return -1;
}

Node* Skeleton::FindBone(std::string_view name) const {
    int i = BoneIndex(name);
    if (i >= 0) return bones[i].Get();
    // emplace fails for a name already reported, which keeps repeated lookups out of the log.
    if (!reported.emplace(name).second) return nullptr;
    std::string owner = GetNode() ? GetNode()->name : std::string("?");
    Log("skeleton \"" + owner + "\": no bone named \"" + std::string(name) + "\"");
    return nullptr;
}

std::vector<Ref<Node>> Skeleton::Bones(std::span<const std::string> names) const {
    std::vector<Ref<Node>> out;
    out.reserve(names.size());
    for (const std::string& name : names) out.emplace_back(FindBone(name));
    return out;
}

std::vector<Mat4> Skeleton::BindPoses(const Node& meshNode) const {
    return BindPoses(bones, meshNode);
}

std::vector<Mat4> Skeleton::BindPoses(std::span<const Ref<Node>> bones, const Node& meshNode) {
    std::vector<Mat4> out;
    out.reserve(bones.size());
    Mat4 meshToWorld = meshNode.LocalToWorld();
    for (const Ref<Node>& bone : bones)
        out.push_back(bone ? bone->WorldToLocal() * meshToWorld : Mat4(1));
    return out;
}

}  // namespace platform
