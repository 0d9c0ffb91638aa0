#pragma once
// The resource store: text assets by name ("game_data"), typed data assets by path
// ("Patterns/3") and templates by path ("Items/Diamond1"). Text assets come from code
// registrations first, then from files under <content dir>/resources/<name>.json|.txt.
// Failures return empty values and log one line; callers check.
#include <any>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Node;

// A template is a registered builder that returns a fresh node tree; instantiating it
// creates its components as a scene load would (inside a BuildScope).
struct Template {
    std::string name;
    std::function<Node*(Node* parent)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

// Builds a fresh copy of the template under parent (null: scene root); null if empty.
Node* Instantiate(const Template& t, Node* parent = nullptr);

class Resources {
public:
    static void SetContentDir(std::filesystem::path dir);
    static std::filesystem::path ContentDir();

    static void RegisterText(const std::string& name, std::string text);
    static std::optional<std::string> LoadText(const std::string& name);

    template <class T>
    static void RegisterData(const std::string& path, std::function<std::shared_ptr<T>()> make) {
        State().data[path] = [make]() -> std::any { return std::shared_ptr<const T>(make()); };
    }
    // Null (with a log line) when nothing of that type is registered under path.
    template <class T>
    static std::shared_ptr<const T> LoadData(const std::string& path) {
        auto it = State().data.find(path);
        if (it == State().data.end()) {
            LogMissing("data", path);
            return nullptr;
        }
        std::any v = it->second();
        if (auto* p = std::any_cast<std::shared_ptr<const T>>(&v)) return *p;
        LogMissing("data of this type", path);
        return nullptr;
    }

    static void RegisterTemplate(const std::string& path, Template t);
    static Template GetTemplate(const std::string& path);
    static Node* Instantiate(const std::string& path, Node* parent = nullptr);

    static void ResetForTests();

private:
    struct Store {
        std::filesystem::path contentDir;
        std::map<std::string, std::string> texts;
        std::map<std::string, std::function<std::any()>> data;
        std::map<std::string, Template> templates;
    };
    static Store& State();
    static void LogMissing(const char* what, const std::string& path);
};

}  // namespace platform
