#pragma once
// Scene nodes: name, tag, render layer, active flags, ordered children, transform.
// See math.h for the world frame (left-handed, y up, z forward, Euler z-x-y degrees).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace platform {

class Component;

class Node final : public Object {
public:
    // A node without parent goes to the root of the active scene.
    static Node* Create(std::string name, Node* parent = nullptr);
    ~Node() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  // render layer, 0..31

    // --- activity ---
    void SetActive(bool active);
    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }

    // --- hierarchy ---
    Node* Parent() const { return parent; }
    // Moves this node under newParent (null: scene root). With worldPositionStays the
    // world pose is kept, otherwise the local pose.
    void SetParent(Node* newParent, bool worldPositionStays = true);
    size_t ChildCount() const { return children.size(); }
    Node* GetChild(size_t index) const;
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsLastSibling();
    // Child by name or by a path of names ("Panel/Button"); inactive children included.
    Node* FindChild(std::string_view path) const;
    Node* Root();
    bool IsChildOf(const Node* ancestor) const;
    // Marks this root node to survive scene loads.
    void DontDestroyOnLoad();
    bool SurvivesLoad() const { return survivesLoad; }

    // --- local transform ---
    const Vec3& LocalPosition() const { return localPosition; }
    const Quat& LocalRotation() const { return localRotation; }
    const Vec3& LocalScale() const { return localScale; }
    Vec3 LocalEulerAngles() const;
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalEulerAngles(const Vec3& e);
    void SetLocalScale(const Vec3& s);

    // --- world transform ---
    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 EulerAngles() const;
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& e);
    Vec3 Forward() const;
    Vec3 Right() const;
    Vec3 Up() const;
    // Cached: rebuilt after a change of this node's or an ancestor's transform.
    const Mat4& LocalToWorld() const;
    Mat4 WorldToLocal() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const;
    void Translate(const Vec3& worldDelta) { SetPosition(Position() + worldDelta); }
    void Rotate(const Vec3& eulerDelta);  // local space, like turning by an Euler step
    void LookAt(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));

    // Set on every change of this node's (or an ancestor's) transform; game code clears it.
    bool hasChanged = true;

    // --- components ---
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components)
            if (auto* t = As<T>(c.get()); t && !IsGone(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children)
            if (auto* t = ch->template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) return;
        for (auto& c : components)
            if (auto* t = As<T>(c.get()); t && !IsGone(c.get())) out.push_back(t);
        for (auto& ch : children) ch->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    // Changes whenever any node gains or loses a component or a parent: caches of what
    // hangs on the hierarchy (UI rectangles) compare it.
    static uint64_t StructureVersion() { return structureVersion; }

private:
    friend class Engine;
    friend class Component;
    explicit Node(std::string name);
    // What dynamic_cast<T*> answers. A final class has no subclasses, so its exact type
    // decides, in one comparison instead of a walk up the class tree (the UI's layout asks
    // every node for its rectangle and canvas this way).
    // (C is Component, a template parameter so the type is complete where this is used.)
    template <class T, class C>
    static T* As(C* c) {
        if constexpr (std::is_final_v<T>)
            return c && typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }
    void Attach(std::unique_ptr<Component> c);
    static bool IsGone(const Component* c);
    void MarkChanged();
    void RefreshActiveInHierarchy();
    std::unique_ptr<Node> Detach();

    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    std::vector<std::unique_ptr<Component>> components;
    Vec3 localPosition{0, 0, 0};
    Quat localRotation{1, 0, 0, 0};
    Vec3 localScale{1, 1, 1};
    // The world matrix, valid while worldDirty is false. A dirty node's descendants are all
    // dirty (marking walks down, rebuilding walks up), so marking stops at a dirty node.
    mutable Mat4 localToWorld{1};
    static inline uint64_t structureVersion = 0;
    mutable bool worldDirty = true;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool survivesLoad = false;
};

// Destroys a node (and its subtree) at the end of the frame.
void Destroy(Node* node);
void Destroy(Component* component);
// Finds an active node by name or path ("Canvas/Toast") among all scene roots.
Node* FindNode(std::string_view path);
// Finds every active node with the tag.
std::vector<Node*> FindNodesWithTag(std::string_view tag);

}  // namespace platform
