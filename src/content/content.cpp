#include "content/content.h"

#include "platform/core/engine.h"

namespace content {
namespace {
// Until the play scenes exist the app opens an empty scene.
const char* kFirstScene = "Empty";
}  // namespace

const char* FirstSceneName() { return kFirstScene; }

// Each content module adds its registration call here.
void RegisterAll() {
    platform::Engine::Get().RegisterScene("Empty", [] {});
}

}  // namespace content
