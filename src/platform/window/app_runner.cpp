#include "platform/window/app_runner.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/render/render_system.h"
#include "platform/window/probe.h"
#include "platform/window/sdl_backend.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page stays after the loop; it learns how the run ended (a test reads the screenshot).
EM_JS(void, atelier_tell_page_loop_ended, (int code), {
    if (Module.onLoopEnd) Module.onLoopEnd(code);
});
// The page writes the data directory back to IndexedDB (pre.js).
EM_JS(void, atelier_persist_data_dir, (), {
    if (Module.atelierPersist) Module.atelierPersist();
});
#endif

namespace platform {
namespace {

// One run of the window loop. It owns everything a frame needs, so the frame can be a
// callback of the browser's that runs long after RunWindowed's own stack frame is gone.
class WindowLoop {
public:
    explicit WindowLoop(const WindowOptions& o) : options(o) {}

    // 0 when the window is open and the engine is ready for the first frame.
    int Open(bool browser) {
        if (!options.dataDir.empty()) SetDataDir(options.dataDir);
        shots = options.screenshots;
        if (!options.screenshotPath.empty())
            shots.push_back({std::max(1, options.screenshotFrame), options.screenshotPath});
        // Latest first, so the next one due is at the back.
        std::stable_sort(shots.begin(), shots.end(), [](const Screenshot& a, const Screenshot& b) {
            return a.frame > b.frame;
        });
        shot = !shots.empty();

        SdlBackendOptions bo;
        bo.width = options.width;
        bo.height = options.height;
        bo.title = options.title;
        bo.vsync = options.vsync && !shot;
        bo.onFirstPresent = options.onFirstPresent;
        // A screenshot needs no display; an explicit SDL_VIDEODRIVER still wins. The
        // browser has one canvas, WebGL 2, and paces frames itself.
        bo.offscreen = options.offscreen || (shot && !std::getenv("SDL_VIDEODRIVER"));
        if (browser) {
            bo.offscreen = false;
            bo.vsync = false;
            bo.gles = true;
        }
        backend = std::make_unique<SdlBackend>(bo);
        if (!backend->IsOpen()) {
            Log("RunWindowed: no window; nothing rendered");
            return 1;
        }

        Engine& engine = Engine::Get();
        engine.SetBackend(backend.get());
        engine.GetSystem<RenderSystem>();
        float frameTime = options.fixedFrameTime;
        if (frameTime <= 0 && (shot || options.stepsPerDraw > 1)) frameTime = 1.f / 60.f;
        engine.SetFixedFrameTime(frameTime > 0 ? frameTime : 0);
        return 0;
    }

    // Runs one frame; false once the loop is over.
    bool Frame() {
        Engine& engine = Engine::Get();
        ++frame;
        if (options.onBeforeFrame) options.onBeforeFrame(frame);
        // A picture of a frame already past (two asked for one frame) is never written.
        while (!shots.empty() && shots.back().frame < frame) {
            Log("RunWindowed: screenshot " + shots.back().path.string() + " was not written");
            failed = true;
            shots.pop_back();
            if (shots.empty()) return false;
        }
        std::filesystem::path asked;
        if (options.shotThisFrame) asked = options.shotThisFrame();
        if (!asked.empty()) backend->RequestScreenshot(asked);
        const bool pictured = !shots.empty() && shots.back().frame == frame;
        if (pictured) backend->RequestScreenshot(shots.back().path);
        const bool due = options.stepsPerDraw <= 1 || frame % options.stepsPerDraw == 0;
        drawn = pictured || !asked.empty() || (due && !options.drawOnlyScreenshots);
        engine.SetDrawing(drawn);
        engine.Step();
        if (pictured) {
            if (!backend->LastScreenshotWritten()) {
                Log("RunWindowed: screenshot " + shots.back().path.string() + " was not written");
                failed = true;
            }
            shots.pop_back();
            if (shots.empty()) return false;
        }
        if (engine.QuitRequested()) return false;
        if (options.maxFrames > 0 && frame >= options.maxFrames) return false;
        return true;
    }

    // Whether the last frame drew (the browser runs steps until one does).
    bool Drawn() const { return drawn; }
    int StepsPerDraw() const { return std::max(1, options.stepsPerDraw); }

    // Detaches the backend; the run's result code.
    int Close() {
        Engine::Get().SetBackend(nullptr);
        Engine::Get().SetDrawing(true);
        // Ended before every picture was taken (the window closed, maxFrames).
        for (const Screenshot& s : shots) {
            Log("RunWindowed: screenshot " + s.path.string() + " was not written");
            failed = true;
        }
        return failed ? 2 : 0;
    }

private:
    WindowOptions options;
    std::unique_ptr<SdlBackend> backend;
    bool shot = false;
    std::vector<Screenshot> shots;  // still to take, the next due last
    int frame = 0;
    bool failed = false;
    bool drawn = false;
};

#ifdef __EMSCRIPTEN__
// The browser's loop: one requestAnimationFrame callback a frame.
std::unique_ptr<WindowLoop> gBrowserLoop;

void BrowserFrame(void*) {
    if (!gBrowserLoop) return;
    // Steps until one is drawn, at most stepsPerDraw of them (the page must get its frame back).
    bool more = true;
    int steps = 0;
    do {
        more = gBrowserLoop->Frame();
    } while (more && !gBrowserLoop->Drawn() && ++steps < gBrowserLoop->StepsPerDraw());
    if (more) return;
    int rc = gBrowserLoop->Close();
    emscripten_cancel_main_loop();
    atelier_tell_page_loop_ended(rc);
}
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// The page's way to ask what is on screen (see probe.h): Module.ccall('atelier_probe', ...).
extern "C" EMSCRIPTEN_KEEPALIVE const char* atelier_probe(const char* query) {
    static std::string answer;
    answer = Probe(query ? query : "");
    return answer.c_str();
}
#endif

int RunWindowed(const WindowOptions& options) {
#ifdef __EMSCRIPTEN__
    gBrowserLoop = std::make_unique<WindowLoop>(options);
    if (int rc = gBrowserLoop->Open(true); rc != 0) return rc;
    SetDataWrittenHook(&atelier_persist_data_dir);
    DataWritten();  // what was written before the loop (a new preferences file)
    // Hands the loop to the browser and unwinds main() without returning into it: its
    // frame is not used again.
    emscripten_set_main_loop_arg(&BrowserFrame, nullptr, 0, 1);
    return 0;
#else
    WindowLoop loop(options);
    if (int rc = loop.Open(false); rc != 0) return rc;
    while (loop.Frame()) {
    }
    return loop.Close();
#endif
}

}  // namespace platform
