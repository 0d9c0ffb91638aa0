/*
 * Implements the scene tree: ownership, activity, transforms and lookup. A parent owns its
 * children, while nodes without a parent are owned by one of the engine's two root lists, so
 * moving a node means moving its unique_ptr between lists. Position, rotation and scale are stored
 * relative to the parent; the world matrix is a cache that MarkChanged invalidates down the
 * subtree and LocalToWorld rebuilds on demand. Changes of activity first update the flags of the
 * whole subtree and then hand it to Engine::RefreshTree.
 */
#include "platform/core/node.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace platform {

Node::Node(std::string n) : name(std::move(n)) {}

Node::~Node() {
    // Children first, then components, as the hierarchy was built.
    children.clear();
    components.clear();
}

Node* Node::Create(std::string name, Node* parent) {
    std::unique_ptr<Node> n(new Node(std::move(name)));
    Node* raw = n.get();
    if (parent) {
        raw->parent = parent;
        raw->activeInHierarchy = parent->activeInHierarchy;
        parent->children.push_back(std::move(n));
    } else {
        Engine::Get().AddRoot(std::move(n));
    }
    return raw;
}

bool Node::IsGone(const Component* c) { return c->dying; }

void Node::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->node = this;
    ++structureVersion;
    components.push_back(std::move(c));
    Engine& e = Engine::Get();
    e.Register(raw);
    // Comes last because it can run Awake and OnEnable, which may already use the node pointer and
    // the component list set up above.
    e.Refresh(raw);
}

// ---------------------------------------------------------------- activity

void Node::RefreshActiveInHierarchy() {
    // Reads the parent's flag, so that one must be up to date first; the recursion therefore runs
    // from the top down. Only flags change here, and callers invoke RefreshTree for the hooks.
    activeInHierarchy = activeSelf && (!parent || parent->activeInHierarchy);
    for (auto& ch : children) ch->RefreshActiveInHierarchy();
}

void Node::SetActive(bool active) {
    if (activeSelf == active) return;
    activeSelf = active;
    bool before = activeInHierarchy;
    RefreshActiveInHierarchy();
    // Under an inactive parent activeSelf changes but the effective state stays false, so there is
    // nothing to refresh.
    if (before != activeInHierarchy) Engine::Get().RefreshTree(this);
}

// ---------------------------------------------------------------- hierarchy

Node* Node::GetChild(size_t index) const {
    return index < children.size() ? children[index].get() : nullptr;
}

// Takes the node out of its owning list and hands ownership to the caller, who must store the
// result or the node is destroyed with it. Returns null, with nothing changed, when the list does
// not hold the node.
std::unique_ptr<Node> Node::Detach() {
    std::vector<std::unique_ptr<Node>>* list;
    if (parent)
        list = &parent->children;
    else
        list = &Engine::Get().RootListOf(this);
    auto it = std::find_if(list->begin(), list->end(), [this](auto& p) { return p.get() == this; });
    if (it == list->end()) return nullptr;
    std::unique_ptr<Node> owned = std::move(*it);
    list->erase(it);
    parent = nullptr;
    ++structureVersion;
    return owned;
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
    if (newParent == parent) return;
    // Walking up from the new parent finds this node if it lies above; accepting that would make a
    // cycle that no root list owns and that endless parent walks would follow.
    for (Node* p = newParent; p; p = p->parent)
        if (p == this) {
            Log("SetParent: a node cannot become its own descendant: " + name);
            return;
        }
    // The world pose depends on the current parent, so it has to be read before Detach clears the
    // pointer.
    Vec3 wp = Position();
    Quat wr = Rotation();
    Vec3 ws = LossyScale();
    bool survivor = Root()->survivesLoad;
    std::unique_ptr<Node> owned = Detach();
    if (!owned) return;
    parent = newParent;
    ++structureVersion;
    if (newParent)
        newParent->children.push_back(std::move(owned));
    else if (survivor)
        Engine::Get().survivors.push_back(std::move(owned));
    else
        Engine::Get().AddRoot(std::move(owned));
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = parent ? parent->LossyScale() : Vec3(1);
        // Dividing by the parent's scale keeps the world scale: world 2 under a parent of 4 gives
        // local 0.5. For a parent scale of about zero the world value is kept, avoiding a division
        // by zero.
        auto safe = [](float a, float b) { return std::abs(b) < 1e-12f ? a : a / b; };
        localScale = {safe(ws.x, ps.x), safe(ws.y, ps.y), safe(ws.z, ps.z)};
    }
    // Needed even when the local values are kept, since a new parent alone changes the world
    // matrix of the whole subtree.
    MarkChanged();
    bool before = activeInHierarchy;
    RefreshActiveInHierarchy();
    if (before != activeInHierarchy) Engine::Get().RefreshTree(this);
}

size_t Node::SiblingIndex() const {
    const auto& list = parent ? parent->children : Engine::Get().RootListOf(const_cast<Node*>(this));
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

void Node::SetSiblingIndex(size_t index) {
    auto& list = parent ? parent->children : Engine::Get().RootListOf(this);
    size_t from = SiblingIndex();
    index = std::min(index, list.size() - 1);
    if (from == index) return;
    auto owned = std::move(list[from]);
    list.erase(list.begin() + from);
    // The index counts in the list after removal: moving A to 2 in A, B, C leaves B, C and then
    // gives B, C, A.
    list.insert(list.begin() + index, std::move(owned));
}

void Node::SetAsLastSibling() {
    auto& list = parent ? parent->children : Engine::Get().RootListOf(this);
    SetSiblingIndex(list.size() - 1);
}

// Descends one level per path part, looking at direct children only and ignoring whether they are
// active. The first child with a matching name is taken without backtracking, so of two children
// named "Arm" only the first is searched for "Arm/Hand". An empty path gives null.
Node* Node::FindChild(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (auto& ch : cur->children)
            if (ch->name == part) {
                next = ch.get();
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(cur == this ? nullptr : cur);
}

Node* Node::Root() {
    Node* n = this;
    while (n->parent) n = n->parent;
    return n;
}

// A node counts as a child of itself, and a null ancestor gives false.
bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent)
        if (n == ancestor) return true;
    return false;
}

void Node::DontDestroyOnLoad() {
    // The flag and the move apply to the root, so calling this on a nested node keeps its whole
    // tree through a scene load.
    Node* root = Root();
    if (root->survivesLoad) return;
    Engine& e = Engine::Get();
    auto it = std::find_if(e.roots.begin(), e.roots.end(), [root](auto& p) { return p.get() == root; });
    if (it == e.roots.end()) return;
    root->survivesLoad = true;
    e.survivors.push_back(std::move(*it));
    e.roots.erase(it);
}

// ---------------------------------------------------------------- transform

void Node::MarkChanged() {
    hasChanged = true;
    worldDirty = true;
    // Descends even into nodes that are already dirty, so hasChanged reaches the whole subtree.
    for (auto& ch : children) ch->MarkChanged();
}

Vec3 Node::LocalEulerAngles() const { return QuatToEuler(localRotation); }

void Node::SetLocalPosition(const Vec3& p) {
    localPosition = p;
    MarkChanged();
}
void Node::SetLocalRotation(const Quat& q) {
    localRotation = glm::normalize(q);
    MarkChanged();
}
void Node::SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(EulerToQuat(e)); }
void Node::SetLocalScale(const Vec3& s) {
    localScale = s;
    MarkChanged();
}

const Mat4& Node::LocalToWorld() const {
    if (worldDirty) {
        // Scale applies first, then rotation, then translation, then the parent's matrix. Local x
        // 1 under an unrotated parent at x 5 with scale 2 lands at 5 + 2 * 1 = 7.
        Mat4 m = glm::translate(Mat4(1), localPosition) * glm::mat4_cast(localRotation) *
                 glm::scale(Mat4(1), localScale);
        localToWorld = parent ? parent->LocalToWorld() * m : m;
        worldDirty = false;
    }
    return localToWorld;
}

Mat4 Node::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 Node::Position() const {
    // A node's own rotation and scale do not move its origin, so the parent's matrix is enough.
    return parent ? platform::TransformPoint(parent->LocalToWorld(), localPosition) : localPosition;
}

Quat Node::Rotation() const { return parent ? parent->Rotation() * localRotation : localRotation; }

Vec3 Node::EulerAngles() const { return QuatToEuler(Rotation()); }

// Multiplies scales axis by axis and ignores rotation, so a rotated child of an unevenly scaled
// parent gets only an approximation.
Vec3 Node::LossyScale() const { return parent ? parent->LossyScale() * localScale : localScale; }

void Node::SetPosition(const Vec3& p) {
    SetLocalPosition(parent ? platform::TransformPoint(parent->WorldToLocal(), p) : p);
}

void Node::SetRotation(const Quat& q) {
    // Solves parent * local = q for the local rotation.
    SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * q : q);
}

void Node::SetEulerAngles(const Vec3& e) { SetRotation(EulerToQuat(e)); }

Vec3 Node::Forward() const { return Rotation() * Vec3(0, 0, 1); }
Vec3 Node::Right() const { return Rotation() * Vec3(1, 0, 0); }
Vec3 Node::Up() const { return Rotation() * Vec3(0, 1, 0); }

Vec3 Node::TransformPoint(const Vec3& local) const {
    return platform::TransformPoint(LocalToWorld(), local);
}
Vec3 Node::InverseTransformPoint(const Vec3& world) const {
    return platform::TransformPoint(WorldToLocal(), world);
}
// Applies rotation only, so length is kept whatever the scale, unlike the free function that takes
// a matrix.
Vec3 Node::TransformDirection(const Vec3& local) const { return Rotation() * local; }

// Multiplying on the right turns about the node's own axes rather than the parent's.
void Node::Rotate(const Vec3& eulerDelta) { SetLocalRotation(localRotation * EulerToQuat(eulerDelta)); }

void Node::LookAt(const Vec3& target, const Vec3& up) {
    Vec3 f = target - Position();
    if (glm::length(f) < 1e-9f) return;
    f = glm::normalize(f);
    Vec3 u = up;
    // An up vector nearly parallel to f would make the cross product vanish; looking straight up
    // with up (0, 1, 0) uses z instead.
    if (std::abs(glm::dot(f, glm::normalize(u))) > 0.9999f) u = Vec3(0, 0, 1);
    // Left-handed basis: right = up x forward.
    Vec3 r = glm::normalize(glm::cross(u, f));
    Vec3 u2 = glm::cross(f, r);
    glm::mat3 m(r, u2, f);
    SetRotation(glm::quat_cast(m));
}

// ---------------------------------------------------------------- lookup

static Node* FindIn(const std::vector<std::unique_ptr<Node>>& list, std::string_view path) {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& r : list) {
        if (r->name != head || !r->ActiveInHierarchy() || r->IsDestroying()) continue;
        if (slash == std::string_view::npos) return r.get();
        Node* c = r->FindChild(path.substr(slash + 1));
        // A miss or an inactive match under this root does not end the search, as a later root may
        // share the name.
        if (c && c->ActiveInHierarchy()) return c;
    }
    return nullptr;
}

static Node* FindDeep(Node* n, std::string_view name) {
    // An inactive node ends the descent, because everything below it is inactive too.
    if (!n->ActiveInHierarchy() || n->IsDestroying()) return nullptr;
    if (n->name == name) return n;
    for (size_t i = 0; i < n->ChildCount(); ++i)
        if (Node* f = FindDeep(n->GetChild(i), name)) return f;
    return nullptr;
}

// A path with a slash must start at a root, while a plain name matches at any depth, parents
// before their children. Scene roots are searched before survivors, so they win when names repeat.
Node* FindNode(std::string_view path) {
    Engine& e = Engine::Get();
    if (path.find('/') != std::string_view::npos) {
        if (Node* n = FindIn(e.SceneRoots(), path)) return n;
        return FindIn(e.SurvivorRoots(), path);
    }
    for (auto* list : {&e.SceneRoots(), &e.SurvivorRoots()})
        for (auto& r : *list)
            if (Node* n = FindDeep(r.get(), path)) return n;
    return nullptr;
}

static void CollectTag(Node* n, std::string_view tag, std::vector<Node*>& out) {
    if (!n->ActiveInHierarchy() || n->IsDestroying()) return;
    if (n->tag == tag) out.push_back(n);
    for (size_t i = 0; i < n->ChildCount(); ++i) CollectTag(n->GetChild(i), tag, out);
}

std::vector<Node*> FindNodesWithTag(std::string_view tag) {
    std::vector<Node*> out;
    Engine& e = Engine::Get();
    for (auto* list : {&e.SceneRoots(), &e.SurvivorRoots()})
        for (auto& r : *list) CollectTag(r.get(), tag, out);
    return out;
}

}  // namespace platform
