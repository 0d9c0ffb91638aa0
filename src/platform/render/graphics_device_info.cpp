#include "platform/render/graphics_device_info.h"

#include "platform/render/gl_api.h"

namespace platform {

std::string GraphicsDeviceName() {
    if (!gl::IsLoaded()) return "Null";
    const auto* version = reinterpret_cast<const char*>(gl::glGetString(GL_VERSION));
    if (!version) return "OpenGL";
    std::string name(version);
    // Desktop contexts give only the number ("4.5 (Core Profile) Mesa 22.3.6").
    if (name.rfind("OpenGL", 0) != 0) name = "OpenGL " + name;
    return name;
}

}  // namespace platform
