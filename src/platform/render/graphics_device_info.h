#pragma once
// The name of the graphics API in use, for diagnostic labels: the GL context's version
// string ("OpenGL ES 3.0 ..." in the browser), or "Null" when nothing draws (headless).
#include <string>

namespace platform {

std::string GraphicsDeviceName();

}  // namespace platform
