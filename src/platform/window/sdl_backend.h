#pragma once
// The SDL backend: an SDL2 window with an OpenGL 3.3 core context (720 × 1280
// portrait by default, resizable, high-DPI aware, vsync), pointer events into Input,
// F11 for fullscreen and F12 for a PNG screenshot into the data directory. With SDL's
// offscreen video driver (SDL_VIDEODRIVER=offscreen, Mesa EGL) it renders without a
// display, for CI and --screenshot. In the browser the window is the page's canvas and the
// context OpenGL ES 3.0 (WebGL 2).
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/backend.h"

namespace platform {

struct SdlBackendOptions {
    int width = 720;  // window size in points
    int height = 1280;
    std::string title = "Atelier";
    bool resizable = true;
    bool vsync = true;
    bool fullscreen = false;
    // Use SDL's offscreen driver even when a display exists.
    bool offscreen = false;
    // An OpenGL ES 3.0 context instead of 3.3 core: WebGL 2 in the browser; on the desktop,
    // a check that shaders compile as GLSL ES 3.00.
    bool gles = false;
    // Where F12 writes screenshots; empty: the data directory.
    std::filesystem::path screenshotDir;
    // Called once, when the first frame is on the screen (swapped and finished): the
    // start of work that must not delay it, and the start-up benchmark's mark.
    std::function<void()> onFirstPresent;
};

class SdlBackend final : public Backend {
public:
    explicit SdlBackend(const SdlBackendOptions& options = {});
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // False when the window or the GL context could not be made (the reason is logged).
    bool IsOpen() const;

    bool PollEvents(Input& input) override;
    Vec2 DrawableSize() const override;
    bool HasGraphics() const override;
    // Writes a requested screenshot of the finished frame, then swaps buffers.
    void Present() override;

    void ToggleFullscreen();
    bool IsFullscreen() const;
    // The next Present writes the frame to path before swapping.
    void RequestScreenshot(std::filesystem::path path);
    // Whether the last requested screenshot was written.
    bool LastScreenshotWritten() const;
    // A fresh file name in the screenshot directory ("atelier-20260101-120000-1.png").
    std::filesystem::path NextScreenshotPath() const;

private:
    struct State;
    std::unique_ptr<State> s;
};

}  // namespace platform
