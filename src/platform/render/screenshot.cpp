/*
 * Reads the window's pixels back from GL and encodes textures as PNG files. WriteScreenshotPNG
 * chains the two: ReadScreenPixels fills a bottom-up RGBA texture, its alpha is overwritten, and
 * WriteTexturePNG flips the rows and writes them.
 */
#include "platform/render/screenshot.h"

#include <vector>

#include "platform/core/log.h"
#include "platform/render/gl_device.h"
#include "platform/render/graphics.h"

// The writer is compiled here, privately, so other modules may use stb too.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform {

Texture ReadScreenPixels() {
    if (!Graphics::HasGPU()) return Texture(1, 1);
    Vec2 size = gldev::ScreenSize();
    int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    if (w <= 0 || h <= 0) return Texture(1, 1);
    Texture out(w, h);
    gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.MutablePixels().data());
    // Framebuffer 0 was bound only for the read; without this, later draws would go to the screen
    // instead of the active render target.
    gldev::BindTarget(Graphics::ActiveRenderTarget());
    out.name = "Screen";
    return out;
}

bool WriteTexturePNG(const Texture& texture, const std::filesystem::path& path) {
    int w = texture.Width(), h = texture.Height();
    const auto& px = texture.Pixels();
    // PNG rows run top to bottom; ours bottom to top.
    std::vector<uint8_t> rows(px.size());
    size_t stride = size_t(w) * 4;
    // With h = 3, output row 0 takes source row 2, row 1 stays in place and row 2 takes row 0.
    for (int y = 0; y < h; ++y)
        std::copy_n(&px[size_t(h - 1 - y) * stride], stride, &rows[size_t(y) * stride]);
    // Passing ec keeps create_directories from throwing on a file system error. Its value is not
    // read: a missing folder shows up as a failed write below.
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (!stbi_write_png(path.string().c_str(), w, h, 4, rows.data(), static_cast<int>(stride))) {
        Log("render: could not write PNG " + path.string());
        return false;
    }
    return true;
}

bool WriteScreenshotPNG(const std::filesystem::path& path) {
    if (!Graphics::HasGPU()) {
        Log("render: no screen to take a screenshot of (headless)");
        return false;
    }
    Texture screen = ReadScreenPixels();
    auto& px = screen.MutablePixels();
    // Alpha is the fourth byte of each texel, hence 3, 7, 11 and so on.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    if (!WriteTexturePNG(screen, path)) return false;
    Log("Screenshot: " + path.string());
    return true;
}

}  // namespace platform
