/*
 * Backend first, engine second: the early return leaves before the engine is touched.
 */
#include "support/offscreen_window.h"

#include "platform/core/engine.h"
#include "platform/render/render_system.h"

namespace testsupport {

std::unique_ptr<platform::SdlBackend> OpenOffscreenWindow(int width, int height) {
    platform::SdlBackendOptions options;
    options.width = width;
    options.height = height;
    options.vsync = false;
    options.offscreen = true;
    auto backend = std::make_unique<platform::SdlBackend>(options);
    if (!backend->IsOpen()) return backend;
    platform::Engine& engine = platform::Engine::Get();
    // The engine is handed a raw pointer while ownership goes to the caller, who must keep the
    // returned backend alive while the engine uses it.
    engine.SetBackend(backend.get());
    engine.SetScreenSize(backend->DrawableSize());
    engine.GetSystem<platform::RenderSystem>();
    return backend;
}

}  // namespace testsupport
