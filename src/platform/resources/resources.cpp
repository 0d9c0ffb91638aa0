/*
 * Serves text assets and node templates out of one shared store that the static methods reach
 * through State(). Registering under a name already in use replaces the earlier entry. Lookups
 * hand out copies, so callers can change or keep a result without touching the store. A missing
 * template comes back empty, and the free Instantiate turns that into a null node.
 */
#include "platform/resources/resources.h"

#include <fstream>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"

namespace platform {

// Built on first use, so registrations run by static initializers elsewhere find it ready.
Resources::Store& Resources::State() {
    static Store store;
    return store;
}

void Resources::LogMissing(const char* what, const std::string& path) {
    Log(std::string("Resource not found (") + what + "): " + path);
}

void Resources::SetContentDir(std::filesystem::path dir) { State().contentDir = std::move(dir); }

std::filesystem::path Resources::ContentDir() {
    // An empty path counts as unset, so setting an empty directory brings this default back.
    if (State().contentDir.empty()) return ATELIER_CONTENT_DIR;
    return State().contentDir;
}

void Resources::RegisterText(const std::string& name, std::string text) {
    State().texts[name] = std::move(text);
}

std::optional<std::string> Resources::LoadText(const std::string& name) {
    if (auto it = State().texts.find(name); it != State().texts.end()) return it->second;
    // Names are resource names, never paths: refuse anything that could leave the folder.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
        LogMissing("text", name);
        return std::nullopt;
    }
    // Order decides: "game_data" tries game_data.json, then game_data.txt, then the bare name,
    // which serves names that already carry an extension.
    for (const char* ext : {".json", ".txt", ""}) {
        auto path = ContentDir() / "resources" / (name + ext);
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    LogMissing("text", name);
    return std::nullopt;
}

void Resources::RegisterTemplate(const std::string& path, Template t) {
    if (t.name.empty()) t.name = path;
    State().templates[path] = std::move(t);
}

Template Resources::GetTemplate(const std::string& path) {
    auto it = State().templates.find(path);
    if (it == State().templates.end()) {
        LogMissing("template", path);
        return {};
    }
    return it->second;
}

Node* Resources::Instantiate(const std::string& path, Node* parent) {
    return platform::Instantiate(GetTemplate(path), parent);
}

void Resources::ResetForTests() {
    // Saved first, because assigning a new Store clears the directory with the rest.
    auto dir = State().contentDir;
    State() = Store{};
    State().contentDir = dir;
}

Node* Instantiate(const Template& t, Node* parent) {
    if (!t) return nullptr;
    // Must outlive the build call; it closes after the builder has returned.
    BuildScope scope;
    return t.build(parent);
}

}  // namespace platform
