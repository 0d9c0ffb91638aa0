/*
 * Splits a question into a verb and an argument, reads the answer from the live engine, the node
 * tree or the preferences, and returns it as JSON text. It keeps no state between calls.
 */
#include "platform/window/probe.h"

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/rect_transform.h"

namespace platform {
namespace {

// Only the first slash splits: "Popup/Box/Ok" looks up "Popup" by name, then hands "Box/Ok" to
// FindChild. A child under an inactive parent counts as not found.
Node* FindByNameThenPath(std::string_view path) {
    size_t slash = path.find('/');
    Node* n = FindNode(path.substr(0, slash));
    if (!n || slash == std::string_view::npos) return n;
    Node* child = n->FindChild(path.substr(slash + 1));
    return child && child->ActiveInHierarchy() ? child : nullptr;
}

}  // namespace

std::string Probe(std::string_view query) {
    nlohmann::json out = nlohmann::json::object();
    size_t space = query.find(' ');
    std::string_view verb = query.substr(0, space);
    // Cut at the first space only, so a name may hold spaces itself. With no argument, "node" and
    // "pref" fall through to the error.
    std::string_view arg = space == std::string_view::npos ? "" : query.substr(space + 1);
    Engine& engine = Engine::Get();
    if (verb == "node" && !arg.empty()) {
        Node* n = FindByNameThenPath(arg);
        out["found"] = n != nullptr;
        Vec2 screen = engine.ScreenSize();
        out["screen"] = {screen.x, screen.y};
        if (n) {
            if (auto* rt = n->GetComponent<ui::RectTransform>()) {
                ui::Rect r = rt->ScreenRect();
                out["rect"] = {r.min.x, r.min.y, r.Width(), r.Height()};
            }
        }
    } else if (verb == "pref" && !arg.empty()) {
        std::string key(arg);
        // Asked first so that a stored 0 and a missing key give different answers.
        if (Prefs::HasKey(key))
            out["int"] = Prefs::GetInt(key, 0);
        else
            out["int"] = nullptr;
    } else if (verb == "frame") {
        out["frame"] = engine.GetTime().frameCount;
        out["scene"] = engine.ActiveSceneName();
    } else {
        out["error"] = "unknown question: " + std::string(query);
    }
    return out.dump();
}

}  // namespace platform
