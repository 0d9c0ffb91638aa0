/*
 * Runs immediate draws, clears and copies against one process-wide active target, view, projection
 * and material pass. With a GL context each operation binds the target it needs and sets the
 * scissor and mask state it depends on; copies and draws with an explicit target bind the active
 * one again afterwards. Without a context, clears and copies work on cpuPixels and draws return
 * early. SetActivePass must come before the DrawMeshNow overload that takes no material.
 */
#include "platform/render/graphics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/process.h"
#include "platform/render/gl_device.h"

namespace platform {
namespace {

// A plain pointer outside the state below: render textures ask for it while they are
// destroyed, possibly after that state is gone at exit.
RenderTexture* activeTarget = nullptr;

// activePass stays -1 until SetActivePass runs, and DrawMeshNow refuses to draw while it is
// negative.
struct ImmediateState {
    Mat4 view{1};
    Mat4 projection{1};
    Material activeMaterial;
    int activePass = -1;
};

ImmediateState& State() {
    static ImmediateState state;
    AddProcessReset(&state, [] {
        state = ImmediateState{};
        activeTarget = nullptr;
    });
    return state;
}

// Rounds to the nearest byte: 0.5 becomes 127.5 and then 128, while 1.2 is clamped to 1 and gives
// 255.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

// Both DrawMeshNow overloads end here. The DrawState keeps its defaults for lights, fog and
// shadows, so an immediate draw has a light count of 0 and no shadow map.
void Draw(const Mesh& mesh, const Mat4& matrix, const Material& material, int pass,
          RenderTexture* target) {
    if (!Graphics::HasGPU() || !material.shader) return;
    auto* program = gldev::PrepareProgram(*material.shader, pass);
    auto* buffers = gldev::PrepareMesh(mesh);
    if (!program || !buffers) return;
    auto& s = State();
    gldev::DrawState ds;
    ds.view = s.view;
    ds.projection = s.projection;
    // The last column of the inverse view is the camera's world position: a view that translates
    // by (0, 0, -5) gives (0, 0, 5).
    ds.cameraPosition = Vec3(glm::inverse(s.view)[3]);
    ds.time = static_cast<float>(GetTime().time);
    gldev::BindTarget(target);
    // Resets state that earlier drawing may have left behind; it comes before ApplyPassState so
    // that the pass has the last word.
    gl::glDisable(GL_SCISSOR_TEST);
    gl::glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gldev::ApplyPassState(material.shader->Pass(pass));
    gldev::BindMaterial(*program, *material.shader, material, ds, matrix);
    gldev::DrawMesh(*buffers);
}

}  // namespace

bool Graphics::HasGPU() {
    return gl::IsLoaded();
}

void Graphics::SetRenderTarget(RenderTexture* target) {
    State();  // registers the reset that clears the target between tests
    if (target && !target->IsCreated()) target->Create();
    activeTarget = target;
    if (HasGPU()) gldev::BindTarget(target);
}

RenderTexture* Graphics::ActiveRenderTarget() {
    return activeTarget;
}

void Graphics::ClearRenderTarget(bool clearDepth, bool clearColor, Color c) {
    RenderTexture* target = activeTarget;
    if (HasGPU()) {
        gldev::BindTarget(target);
        gl::glDisable(GL_SCISSOR_TEST);
        gl::glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // glClear obeys the depth mask, so after a pass with depth writes off the depth buffer
        // would otherwise keep its old values.
        gl::glDepthMask(GL_TRUE);
        gl::glClearColor(c.r, c.g, c.b, c.a);
        gl::glClearDepth(1);
        GLbitfield bits =
            (clearColor ? GL_COLOR_BUFFER_BIT : 0) | (clearDepth ? GL_DEPTH_BUFFER_BIT : 0);
        if (bits) gl::glClear(bits);
        return;
    }
    // Headless there is no depth to clear, and a null target, the screen, has no pixels to fill.
    if (target && clearColor && target->IsCreated()) {
        uint8_t b[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
        // The bound i + 3 keeps each four-byte write inside the buffer and also copes with an
        // empty one.
        for (size_t i = 0; i + 3 < target->cpuPixels.size(); i += 4)
            std::copy(b, b + 4, &target->cpuPixels[i]);
    }
}

void Graphics::CopyTexture(const RenderTexture& src, RenderTexture& dst) {
    if (!src.IsCreated()) {
        Log("render: copy from a render texture that is not created; nothing copied");
        return;
    }
    if (!dst.IsCreated() && !dst.Create()) return;
    bool sameSize = src.Width() == dst.Width() && src.Height() == dst.Height();
    if (HasGPU()) {
        auto* a = gldev::TargetOf(src);
        auto* b = gldev::TargetOf(dst);
        if (!a || !b) return;
        gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, a->framebuffer);
        gl::glBindFramebuffer(GL_DRAW_FRAMEBUFFER, b->framebuffer);
        gl::glDisable(GL_SCISSOR_TEST);
        gl::glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        GLenum filter = sameSize || dst.filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        gl::glBlitFramebuffer(0, 0, src.Width(), src.Height(), 0, 0, dst.Width(), dst.Height(),
                              GL_COLOR_BUFFER_BIT, filter);
        // The blit changed both the read and the draw binding, so the active target is bound again
        // for whatever draws next.
        gldev::BindTarget(activeTarget);
        return;
    }
    if (sameSize) {
        dst.cpuPixels = src.cpuPixels;
        return;
    }
    // Headless: nearest texel, enough for snapshots of another size.
    for (int y = 0; y < dst.Height(); ++y) {
        // Integer scaling picks the source row: going from 2 rows to 4, rows 0 to 3 read 0, 0, 1,
        // 1; going from 4 to 2, they read 0 and 2.
        int sy = std::min(src.Height() - 1, y * src.Height() / dst.Height());
        for (int x = 0; x < dst.Width(); ++x) {
            int sx = std::min(src.Width() - 1, x * src.Width() / dst.Width());
            std::copy_n(&src.cpuPixels[(size_t(sy) * src.Width() + sx) * 4], 4,
                        &dst.cpuPixels[(size_t(y) * dst.Width() + x) * 4]);
        }
    }
}

void Graphics::SetViewProjection(const Mat4& view, const Mat4& projection) {
    State().view = view;
    State().projection = projection;
}

void Graphics::SetActivePass(const Material& material, int pass) {
    State().activeMaterial = material;
    State().activePass = pass;
}

void Graphics::DrawMeshNow(const Mesh& mesh, const Mat4& matrix) {
    auto& s = State();
    if (s.activePass < 0) {
        Log("render: DrawMeshNow without an active pass (call Material::SetPass first)");
        return;
    }
    Draw(mesh, matrix, s.activeMaterial, s.activePass, activeTarget);
}

void Graphics::DrawMeshNow(const Mesh& mesh, const Mat4& matrix, Material& material, int pass,
                           RenderTexture* target) {
    // Checked before Draw, which passes the index on without a range check of its own.
    if (!material.shader || pass < 0 || pass >= material.shader->PassCount()) {
        Log("render: material \"" + material.name + "\" has no pass " + std::to_string(pass));
        return;
    }
    RenderTexture* t = target ? target : activeTarget;
    if (t && !t->IsCreated()) t->Create();
    Draw(mesh, matrix, material, pass, t);
    // Draw may have bound another target; this puts the active one back and leaves the pass set by
    // SetActivePass untouched.
    if (HasGPU()) gldev::BindTarget(activeTarget);
}

}  // namespace platform
