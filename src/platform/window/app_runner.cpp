#include "platform/window/app_runner.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/render/render_system.h"
#include "platform/window/sdl_backend.h"

namespace platform {

int RunWindowed(const WindowOptions& options) {
    if (!options.dataDir.empty()) SetDataDir(options.dataDir);
    bool shot = !options.screenshotPath.empty();

    SdlBackendOptions bo;
    bo.width = options.width;
    bo.height = options.height;
    bo.title = options.title;
    bo.vsync = options.vsync && !shot;
    // A screenshot needs no display; an explicit SDL_VIDEODRIVER still wins.
    bo.offscreen = options.offscreen || (shot && !std::getenv("SDL_VIDEODRIVER"));
    SdlBackend backend(bo);
    if (!backend.IsOpen()) {
        Log("RunWindowed: no window; nothing rendered");
        return 1;
    }

    Engine& engine = Engine::Get();
    engine.SetBackend(&backend);
    engine.GetSystem<RenderSystem>();
    float frameTime = options.fixedFrameTime;
    if (frameTime <= 0 && shot) frameTime = 1.f / 60.f;
    engine.SetFixedFrameTime(frameTime > 0 ? frameTime : 0);

    int shotFrame = std::max(1, options.screenshotFrame);
    bool written = false;
    for (int frame = 1;; ++frame) {
        if (options.onBeforeFrame) options.onBeforeFrame(frame);
        if (shot && frame == shotFrame) backend.RequestScreenshot(options.screenshotPath);
        engine.Step();
        if (shot && frame == shotFrame) {
            written = backend.LastScreenshotWritten();
            break;
        }
        if (engine.QuitRequested()) break;
        if (options.maxFrames > 0 && frame >= options.maxFrames) break;
    }
    engine.SetBackend(nullptr);
    if (shot && !written) {
        Log("RunWindowed: screenshot " + options.screenshotPath.string() + " was not written");
        return 2;
    }
    return 0;
}

}  // namespace platform
