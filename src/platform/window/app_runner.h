#pragma once
// The windowed main loop that the app's main() calls after loading its first scene:
// opens the SDL backend, renders every frame and stops when the window closes, after
// maxFrames, or once the requested screenshots are written.
//
// In the browser the page owns the loop: RunWindowed hands the frame to it as a callback
// (one per animation frame) and unwinds main() without returning into it, so nothing the
// loop uses may live on main()'s stack; the loop keeps its own copy of the options. The
// page hears how the run ended through Module.onLoopEnd(code).
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct Screenshot {
    int frame = 1;  // written after rendering this frame (1 = the first)
    std::filesystem::path path;
};

struct WindowOptions {
    int width = 720;
    int height = 1280;
    std::string title = "Atelier";
    // Written after rendering frame screenshotFrame (1 = the first frame); the run then
    // ends. A screenshot run uses the offscreen driver unless SDL_VIDEODRIVER is set.
    std::filesystem::path screenshotPath;
    int screenshotFrame = 1;
    // More pictures of the same run, at frames of their own; the run ends after the last
    // picture (of these and screenshotPath).
    std::vector<Screenshot> screenshots;
    // Renders only the frames pictured; the frames between run every step but drawing.
    // Tests use it to picture a long run at the cost of a few frames.
    bool drawOnlyScreenshots = false;
    // Seconds per frame; 0 measures real time (a screenshot run then uses 1/60 s so
    // the picture repeats).
    float fixedFrameTime = 0;
    // Game steps per drawn frame: above 1, every step is a fixed 1/60 s and only each
    // stepsPerDraw-th is drawn (pictures still draw), so a bot's run plays faster than real
    // time where drawing is the cost (the browser test on a software renderer). In the
    // browser one animation frame runs that many steps.
    int stepsPerDraw = 1;
    int maxFrames = 0;              // 0: until the window closes
    std::filesystem::path dataDir;  // empty: keep the current data directory
    bool vsync = true;
    bool offscreen = false;
    // Called before each frame with its number (from 1); the autoplay bot injects input here.
    std::function<void(int frame)> onBeforeFrame;
    // Called before each frame after onBeforeFrame: a file to write this frame's picture
    // to, or empty (the bot's screenshot tour).
    std::function<std::filesystem::path()> shotThisFrame;
    // Called once, right after the first frame is on the screen (see SdlBackendOptions).
    std::function<void()> onFirstPresent;
};

// 0 on a clean end, 1 when no window could be opened, 2 when the screenshot failed. In the
// browser it returns only when no window could be opened.
int RunWindowed(const WindowOptions& options);

}  // namespace platform
