/*
 * Gives an off-screen picture its storage between Create and Release: a GL target when GL is
 * loaded, otherwise a zeroed array of four bytes per pixel. The constructor only fixes the size.
 * ReadPixels copies either kind into a Texture.
 */
#include "platform/render/render_texture.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/gl_device.h"
#include "platform/render/graphics.h"

namespace platform {

RenderTexture::RenderTexture(int w, int h, bool depthBuffer)
    : width(std::max(1, w)), height(std::max(1, h)), depth(depthBuffer) {
    if (w < 1 || h < 1)
        Log("render: render texture size " + std::to_string(w) + "x" + std::to_string(h) +
            " raised to at least 1x1");
}

RenderTexture::~RenderTexture() {
    Release();
}

bool RenderTexture::Create() {
    if (created) return true;
    if (gl::IsLoaded()) {
        // On failure created stays false, so a later call tries again.
        if (!gldev::CreateTarget(*this)) return false;
    } else {
        // Widening before multiplying avoids int overflow: 32768x32768x4 is 2^32 bytes.
        cpuPixels.assign(size_t(width) * height * 4, 0);
    }
    created = true;
    return true;
}

void RenderTexture::Release() {
    // Unbound first, so Graphics doesn't keep a released or destroyed target active.
    if (Graphics::ActiveRenderTarget() == this) Graphics::SetRenderTarget(nullptr);
    gpu.data.reset();
    cpuPixels.clear();
    cpuPixels.shrink_to_fit();
    created = false;
}

Texture RenderTexture::ReadPixels() const {
    // Without storage the result is 1x1, not width x height.
    if (!created) return Texture(1, 1);
    Texture out(width, height);
    auto& px = out.MutablePixels();
    if (auto* t = gldev::TargetOf(*this)) {
        gl::glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
        gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
        gl::glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        // The read changed the framebuffer binding; later draws need the active target back.
        gldev::BindTarget(Graphics::ActiveRenderTarget());
    } else if (cpuPixels.size() == px.size()) {
        std::copy(cpuPixels.begin(), cpuPixels.end(), px.begin());
    }
    out.name = name;
    return out;
}

}  // namespace platform
