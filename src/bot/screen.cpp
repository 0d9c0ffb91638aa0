/*
 * Answers questions about the screen by walking the live node tree afresh on each call, so nothing
 * is cached between frames. Searches hand a visitor to one depth-first walk that skips inactive
 * subtrees. A visitor returning true ends the walk, which is how single lookups stop at their
 * first match; returning false carries on, which is how the gathering functions see the whole
 * tree. Nodes come back as plain pointers that keep nothing alive.
 */
#include "bot/screen.h"

#include <cctype>
#include <charconv>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace bot {
namespace {

// The last path element must match the node; the earlier ones its ancestors, in order.
bool PathMatches(const Node* n, std::string_view path) {
    // Matches from the right: "Canvas/Next" first needs a node named Next, then its direct parent
    // named Canvas. A level in between breaks the match, and so does running out of parents.
    while (true) {
        const size_t slash = path.rfind('/');
        std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (!n || n->name != last) return false;
        if (slash == std::string_view::npos) return true;
        path = path.substr(0, slash);
        n = n->Parent();
    }
}

// Parent before children, in child order. The result tells the caller whether the visitor asked to
// stop, so a match deep down ends every enclosing loop too.
template <class F>
bool Walk(const Node* n, F&& visit) {
    if (!n || !n->ActiveInHierarchy()) return false;
    if (visit(n)) return true;
    for (size_t i = 0; i < n->ChildCount(); ++i)
        if (Walk(n->GetChild(i), visit)) return true;
    return false;
}

template <class F>
void WalkScene(F&& visit) {
    auto& engine = platform::Engine::Get();
    // Scene roots come first, so with duplicate names a node there wins over one under the
    // survivor roots.
    for (const auto* roots : {&engine.SceneRoots(), &engine.SurvivorRoots()})
        for (const auto& r : *roots)
            if (Walk(r.get(), visit)) return;
}

}  // namespace

Node* Find(std::string_view name) {
    Node* found = nullptr;
    WalkScene([&](const Node* n) {
        if (!PathMatches(n, name)) return false;
        found = const_cast<Node*>(n);
        return true;
    });
    return found;
}

Node* FindUnder(const Node* root, std::string_view name) {
    Node* found = nullptr;
    if (!root) return nullptr;
    // Starts at the children, so root itself is never the result, though a path such as
    // "Root/Button" may still name it as the parent.
    for (size_t i = 0; i < root->ChildCount() && !found; ++i)
        Walk(root->GetChild(i), [&](const Node* n) {
            if (!PathMatches(n, name)) return false;
            found = const_cast<Node*>(n);
            return true;
        });
    return found;
}

std::vector<Node*> FindAll(const Node* root, std::string_view name) {
    std::vector<Node*> out;
    auto collect = [&](const Node* n) {
        if (PathMatches(n, name)) out.push_back(const_cast<Node*>(n));
        return false;
    };
    if (!root) {
        WalkScene(collect);
        return out;
    }
    for (size_t i = 0; i < root->ChildCount(); ++i) Walk(root->GetChild(i), collect);
    return out;
}

Node* FindStartingWith(std::string_view prefix) {
    Node* found = nullptr;
    WalkScene([&](const Node* n) {
        if (n->name.rfind(prefix, 0) != 0) return false;
        found = const_cast<Node*>(n);
        return true;
    });
    return found;
}

bool Visible(const Node* n) { return n && n->ActiveInHierarchy(); }

bool Pressable(const Node* n) {
    if (!Visible(n) || !n->GetComponent<platform::ui::RectTransform>()) return false;
    auto* button = n->GetComponent<platform::ui::Button>();
    // A node with a rectangle but no button component counts as pressable.
    return !button || button->IsInteractable();
}

std::optional<Vec2> Centre(const Node* n) {
    if (!n) return std::nullopt;
    auto* rt = n->GetComponent<platform::ui::RectTransform>();
    if (!rt) return std::nullopt;
    return rt->ScreenRect().Center();
}

std::string Label(const Node* n) {
    std::string out;
    Walk(n, [&](const Node* m) {
        auto* t = m->GetComponent<platform::ui::Text>();
        // A disabled text is passed over and the search goes on below it; an enabled but empty one
        // ends it with an empty string.
        if (!t || !t->Enabled()) return false;
        out = t->text;
        return true;
    });
    return out;
}

platform::Color LabelColour(const Node* n) {
    platform::Color out = platform::Color::White();
    Walk(n, [&](const Node* m) {
        auto* t = m->GetComponent<platform::ui::Text>();
        if (!t || !t->Enabled()) return false;
        out = t->color;
        return true;
    });
    return out;
}

std::optional<int> NumberIn(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        // The cast matters: isdigit is undefined for negative char values, which non-ASCII text
        // can contain.
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) continue;
        int v = 0;
        // Reading begins at the first digit, so "-5" gives 5 and "1,250" gives 1. A number too
        // large for int gives nullopt.
        auto [at, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
        if (ec == std::errc()) return v;
        return std::nullopt;
    }
    return std::nullopt;
}

float Fill(const Node* n) {
    auto* img = n ? n->GetComponent<platform::ui::Image>() : nullptr;
    return img ? img->fillAmount : 0.f;
}

Vec2 OnScreen(const platform::Camera& camera, const Vec3& world) {
    const Vec3 s = camera.WorldToScreenPoint(world);
    return {s.x, s.y};
}

platform::Camera* CameraOn(std::string_view nodeName) {
    // A node without an enabled camera also falls through to the main camera, and callers check
    // that for null.
    if (Node* n = Find(nodeName))
        if (auto* cam = n->GetComponent<platform::Camera>(); cam && cam->Enabled()) return cam;
    return platform::Camera::Main();
}

std::vector<Vec3> MeshPoints(const Node* root) {
    std::vector<Vec3> out;
    Walk(root, [&](const Node* n) {
        auto* filter = n->GetComponent<platform::MeshFilter>();
        auto* renderer = n->GetComponent<platform::MeshRenderer>();
        if (!filter || !filter->sharedMesh || !renderer || !renderer->Enabled()) return false;
        filter->sharedMesh->CheckCpuCopy("bot");
        const platform::Mat4 m = n->LocalToWorld();
        // The w of 1 makes the matrix apply its translation as well as rotation and scale.
        for (const Vec3& v : filter->sharedMesh->vertices) out.push_back(Vec3(m * platform::Vec4(v, 1)));
        return false;
    });
    return out;
}

bool MeshBounds(const Node* n, Vec3& lo, Vec3& hi) {
    const std::vector<Vec3> pts = MeshPoints(n);
    // With no visible vertices, lo and hi keep whatever the caller had in them.
    if (pts.empty()) return false;
    lo = hi = pts.front();
    for (const Vec3& p : pts) lo = glm::min(lo, p), hi = glm::max(hi, p);
    return true;
}

}  // namespace bot
