#pragma once
// A rig: named bone nodes in a fixed order, the order of a skinned mesh's bone indices.
// Usually on the rig's root node and built from its hierarchy; animation moves the bone
// nodes, and every SkinnedMeshRenderer bound to them follows.
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace platform {

class Node;

class Skeleton : public Component {
public:
    // Bones in index order; a destroyed bone reads empty (its vertices keep their rest pose).
    std::vector<Ref<Node>> bones;

    // root and every node under it, depth first in child order: root is bone 0.
    void BuildFrom(Node* root);
    // Index of the bone with this name, or -1.
    int BoneIndex(std::string_view name) const;
    // The bone with this name, or null (logged once per name): a rig that lacks a bone
    // the content asks for carries on without it.
    Node* FindBone(std::string_view name) const;
    // The named bones in the order given, for a renderer that uses only some of them
    // (a shoe skinned to the foot bones); a missing name gives an empty entry (logged).
    std::vector<Ref<Node>> Bones(std::span<const std::string> names) const;
    // Bind poses for a mesh drawn by meshNode, taken from the bones as they stand now
    // (call it with the rig at rest): bone b's world-to-local times meshNode's
    // local-to-world. A missing bone gives the identity.
    std::vector<Mat4> BindPoses(const Node& meshNode) const;
    static std::vector<Mat4> BindPoses(std::span<const Ref<Node>> bones, const Node& meshNode);

private:
    mutable std::set<std::string, std::less<>> reported;
};

}  // namespace platform
