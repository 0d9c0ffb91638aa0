/*
 * Opens an SDL window with an OpenGL context, feeds its events to Input and shows the finished
 * frames. The constructor works step by step and returns at the first failure with graphics still
 * false, so Present does nothing and the destructor releases only what was made. PollEvents
 * handles keys and window changes itself and leaves the other events to the translator. Present
 * saves a requested picture, swaps, and on the offscreen driver holds back the queue of frames.
 * Size changes go through UpdateSizes, which keeps the translator and the engine in step.
 */
#include "platform/window/sdl_backend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/input/input.h"
#include "platform/render/gl_api.h"
#include "platform/render/screenshot.h"
#include "platform/render/texture.h"
#include "platform/window/sdl_events.h"

namespace platform {
namespace {

// The window icon, drawn in code: a rounded coral tile with a white gem.
Texture MakeIcon() {
    constexpr int n = 64;
    Texture t(n, n, Color::Clear());
    const Color top = Color::Hex(0xff9fb2), bottom = Color::Hex(0xffc8a2);
    // y grows upwards here, towards the top colour; the constructor flips the rows for SDL.
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            // Rounded square: distance outside a square inset by the corner radius.
            float r = 14, half = n / 2.f;
            // Only the distance beyond the straight core counts, 32 - 14 = 18 pixels from the
            // centre. Pixel (0, 0) has dx = dy = 13.5, so outside is about 19.1 - 14 = 5.1 and it
            // stays clear; halfway up the left edge dy is 0, outside is -0.5 and alpha is 1.
            float dx = std::max(std::abs(px - half) - (half - r), 0.f);
            float dy = std::max(std::abs(py - half) - (half - r), 0.f);
            float outside = std::sqrt(dx * dx + dy * dy) - r;
            // Alpha falls from 1 to 0 across the one pixel around the outline, which smooths the
            // corners.
            float alpha = std::clamp(0.5f - outside, 0.f, 1.f);
            if (alpha <= 0) continue;
            Color c = Lerp(bottom, top, py / n);
            // Gem: a rhombus with a lighter crown.
            float gx = std::abs(px - half) / 18, gy = (py - 30) / 20;
            // The larger factor above the widest line makes the crown short and the point long: on
            // the centre line gem reaches 1 after 20 / 1.6 = 12.5 pixels upwards and 20 / 0.7,
            // about 28.6, downwards.
            float gem = gy >= 0 ? gx + gy * 1.6f : gx + (-gy) * 0.7f;
            if (gem < 1) c = gy > 0.05f ? Color::Hex(0xfffaf5) : Color::Hex(0xffffff);
            if (gem < 1 && gy < 0 && gy > -0.12f) c = Color::Hex(0xffe3ea);
            c.a = alpha;
            t.SetPixel(x, y, c);
        }
    }
    return t;
}

void* LoadProc(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

}  // namespace

// Window and context may be set while graphics is still false: it turns true only once the GL
// functions are loaded, and IsOpen, HasGraphics and Present go by it.
struct SdlBackend::State {
    SdlBackendOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;
    bool graphics = false;
    bool fullscreen = false;
    SdlEventTranslator translator;
    std::filesystem::path pendingShot;
    bool lastShotWritten = false;
    mutable int shotCounter = 0;
    bool offscreenDriver = false;     // SDL's offscreen video driver, asked for or by env
    GLsync frameInFlight = nullptr;  // offscreen: the last presented frame's fence
    bool presented = false;

    // The translator and the engine must get the same drawable size, or pointer positions and the
    // screen they are compared with drift apart. Needs an open window.
    void UpdateSizes() {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        translator.SetSizes(Vec2(ww, wh), Vec2(dw, dh));
        Engine::Get().SetScreenSize(Vec2(dw, dh));
    }
};

SdlBackend::SdlBackend(const SdlBackendOptions& options) : s(std::make_unique<State>()) {
    s->options = options;
    // Hints must come before the video start to choose the driver. An SDL_VIDEODRIVER in the
    // environment wins over this one, so the driver really in use is read back below.
    if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // The mouse and fingers each report once: no touch events made from the mouse, no
    // mouse events made from touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log(std::string("window: SDL video does not start: ") + SDL_GetError());
        return;
    }
    s->videoStarted = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    s->offscreenDriver = driver && std::string(driver) == "offscreen";
    // SDL reads these while creating the window and the context, so they must be set before both.
    // Version 3 with minor 0 asks for ES 3.0, with minor 3 for desktop 3.3.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        options.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    s->window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, options.width), std::max(1, options.height), flags);
    if (!s->window) {
        Log(std::string("window: cannot open a window: ") + SDL_GetError());
        return;
    }
    s->fullscreen = options.fullscreen;
    s->context = SDL_GL_CreateContext(s->window);
    if (!s->context) {
        Log(std::string("window: no ") + (options.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
            " context: " + SDL_GetError());
        return;
    }
    // Function lookup needs a current context, so this comes before gl::Load.
    SDL_GL_MakeCurrent(s->window, s->context);
    if (!gl::Load(&LoadProc)) {
        Log("window: the OpenGL driver lacks functions the renderer needs");
        return;
    }
    // A driver may refuse vsync; the window then runs without it rather than failing.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync)
        SDL_GL_SetSwapInterval(0);
    // The backend counts as open from here on; a failure to make the icon changes nothing.
    s->graphics = true;

    Texture icon = MakeIcon();
    // The surface borrows this memory, so rows must outlive it; SDL_SetWindowIcon takes a copy,
    // after which both can go. SDL counts rows from the top, so row 0 here is row 63 of the
    // texture.
    std::vector<uint8_t> rows(icon.Pixels().size());
    size_t stride = size_t(icon.Width()) * 4;
    for (int y = 0; y < icon.Height(); ++y)
        std::copy_n(&icon.Pixels()[size_t(icon.Height() - 1 - y) * stride], stride,
                    &rows[size_t(y) * stride]);
    if (SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(rows.data(), icon.Width(), icon.Height(), 32,
                                               static_cast<int>(stride), SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(s->window, surface);
        SDL_FreeSurface(surface);
    }
    s->UpdateSizes();
    Log(std::string("window: ") + SDL_GetCurrentVideoDriver() + ", " +
        reinterpret_cast<const char*>(gl::glGetString(GL_RENDERER)) + ", GL " +
        reinterpret_cast<const char*>(gl::glGetString(GL_VERSION)));
}

// Takes things down in reverse order: the fence needs the loaded GL functions and a live context,
// and the context goes before its window. Each step is guarded because the constructor may have
// stopped early.
SdlBackend::~SdlBackend() {
    if (Engine::Get().GetBackend() == this) Engine::Get().SetBackend(nullptr);
    if (s->context) {
        if (s->frameInFlight) gl::glDeleteSync(s->frameInFlight);
        gl::Unload();
        SDL_GL_DeleteContext(s->context);
    }
    if (s->window) SDL_DestroyWindow(s->window);
    if (s->videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlBackend::IsOpen() const {
    return s->graphics;
}

// Drains the whole queue even after a close request, so events behind it still reach Input.
// Returns false once the window is asked to close.
bool SdlBackend::PollEvents(Input& input) {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED)
                    s->UpdateSizes();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // The lifts may never arrive once the focus is gone, so fingers still down are
                    // canceled here instead of staying pressed.
                    s->translator.CancelAll(input);
                    input.InjectFocusLost();
                }
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Held keys repeat their key-down; dropping the repeats keeps a held F11 from
                // flipping back and forth and gives Input one press per hold.
                if (e.key.repeat) break;
                const bool down = e.type == SDL_KEYDOWN;
                if (down && e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
                if (down && e.key.keysym.sym == SDLK_F12) RequestScreenshot(NextScreenshotPath());
                switch (e.key.keysym.sym) {
                    case SDLK_LEFT: input.InjectKey(Key::Left, down); break;
                    case SDLK_RIGHT: input.InjectKey(Key::Right, down); break;
                    case SDLK_UP: input.InjectKey(Key::Up, down); break;
                    case SDLK_DOWN: input.InjectKey(Key::Down, down); break;
                    case SDLK_SPACE: input.InjectKey(Key::Space, down); break;
                    case SDLK_RETURN: input.InjectKey(Key::Return, down); break;
                    case SDLK_ESCAPE: input.InjectKey(Key::Escape, down); break;
                    default: break;
                }
                break;
            }
            default:
                s->translator.Translate(e, input);
                break;
        }
    }
    if (!open) s->translator.CancelAll(input);
    return open;
}

Vec2 SdlBackend::DrawableSize() const {
    // With no window the requested size stands in, so callers still get a usable size.
    if (!s->window) return Vec2(s->options.width, s->options.height);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(s->window, &w, &h);
    return Vec2(w, h);
}

bool SdlBackend::HasGraphics() const {
    return s->graphics;
}

void SdlBackend::Present() {
    if (!s->graphics) return;
    // Must run before the swap, which leaves the back buffer's contents undefined. The request is
    // cleared even when writing fails, so it is not tried again on the next frame.
    if (!s->pendingShot.empty()) {
        s->lastShotWritten = WriteScreenshotPNG(s->pendingShot);
        s->pendingShot.clear();
    }
    SDL_GL_SwapWindow(s->window);
    if (!s->presented) {
        // Waited for once (the game's first frame is a bare clear), so whoever hears of it
        // knows the picture is there.
        s->presented = true;
        // Everything queued has finished after this, so the first frame needs no fence; the second
        // sets the first one and the third waits for it.
        gl::glFinish();
        if (s->options.onFirstPresent) s->options.onFirstPresent();
        return;
    }
    // The offscreen driver's swap never waits, so the software renderer queues frame after
    // frame and memory grows without bound. Each frame waits here for the one before it:
    // at most one frame is in flight and the CPU still runs ahead by that one.
    if (s->offscreenDriver) {
        if (s->frameInFlight) {
            // The flush bit sends the fence to the driver, without which the wait might not end.
            // The timeout is in nanoseconds, 5 s here, and the loop goes on after it either way.
            gl::glClientWaitSync(s->frameInFlight, GL_SYNC_FLUSH_COMMANDS_BIT, 5'000'000'000);
            gl::glDeleteSync(s->frameInFlight);
        }
        s->frameInFlight = gl::glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }
}

void SdlBackend::ToggleFullscreen() {
    if (!s->window) return;
    bool next = !s->fullscreen;
    // The flag changes only after SDL accepts the switch, so a failed one leaves IsFullscreen true
    // to the window. Passing 0 returns to a normal window.
    if (SDL_SetWindowFullscreen(s->window, next ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log(std::string("window: fullscreen switch failed: ") + SDL_GetError());
        return;
    }
    s->fullscreen = next;
    s->UpdateSizes();
}

bool SdlBackend::IsFullscreen() const {
    return s->fullscreen;
}

// There is one slot: a second request before the next Present replaces the first, and F12 shares
// it. The result reads false until Present has written the file.
void SdlBackend::RequestScreenshot(std::filesystem::path path) {
    s->pendingShot = std::move(path);
    s->lastShotWritten = false;
}

bool SdlBackend::LastScreenshotWritten() const {
    return s->lastShotWritten;
}

// The counter keeps two names from the same second apart ("-1.png", "-2.png"). It is mutable
// because this const method advances it on each call, whether or not a file is then written.
std::filesystem::path SdlBackend::NextScreenshotPath() const {
    std::filesystem::path dir =
        s->options.screenshotDir.empty() ? DataDir() : s->options.screenshotDir;
    std::time_t now = std::time(nullptr);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    return dir /
           ("atelier-" + std::string(stamp) + "-" + std::to_string(++s->shotCounter) + ".png");
}

}  // namespace platform
