#pragma once
// An offscreen GL window handed to the engine, for tests that draw.

#include <memory>

#include "platform/window/sdl_backend.h"

namespace testsupport {

// Opens an offscreen window of width x height (no vsync) and, where it opened, makes it the
// engine's backend, sets the screen to its drawable size and creates the renderer. Where
// this machine has no offscreen GL the window is closed (IsOpen() false) and the engine is
// left as it was: the caller asserts or skips.
std::unique_ptr<platform::SdlBackend> OpenOffscreenWindow(int width, int height);

}  // namespace testsupport
