/*
 * Creates, reuses and frees the GL objects behind the scene target and the shadow map. Each Ensure
 * function keeps what it has while the size, the context generation and, for the scene, the sample
 * count still match; otherwise it frees the old objects and builds new ones. The stored generation
 * decides whether object names may still be deleted, both here and in the destructors. A failed
 * build is remembered in the target, so repeated calls with the same values return false without
 * more GL work. With multisampling, Resolve has to run after the scene is drawn and before
 * resolveTexture is read.
 */
#include "platform/render/gl_frame.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/render/gl_device.h"
#include "platform/render/render_system.h"

namespace platform::gldev {
namespace {

// GL names mean something only in the context that made them: after a context change the same
// number can belong to a new object, so stale names must be dropped, not deleted.
bool Live(uint64_t generation) {
    return gl::IsLoaded() && generation == gl::Generation();
}

// GL ignores zero names in these deletes, so a half-built target can be released too. The reset
// then clears every field, including generation and failed.
void Release(FrameTarget& t) {
    if (Live(t.generation)) {
        GLuint fbos[2] = {t.msFbo, t.resolveFbo};
        GLuint rbs[3] = {t.msColor, t.msDepth, t.depth};
        gl::glDeleteFramebuffers(2, fbos);
        gl::glDeleteRenderbuffers(3, rbs);
        if (t.resolveTexture) gl::glDeleteTextures(1, &t.resolveTexture);
    }
    t = FrameTarget{};
}

// Checks whichever framebuffer is bound at the moment, so it has to be called before the binding
// changes.
bool Complete(const char* what) {
    GLenum status = gl::glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    Log(std::string("render: ") + what + " is not usable (framebuffer status " +
        std::to_string(status) + ")");
    return false;
}

}  // namespace

FrameTarget::~FrameTarget() {
    if (!Live(generation)) return;
    GLuint fbos[2] = {msFbo, resolveFbo};
    GLuint rbs[3] = {msColor, msDepth, depth};
    gl::glDeleteFramebuffers(2, fbos);
    gl::glDeleteRenderbuffers(3, rbs);
    if (resolveTexture) gl::glDeleteTextures(1, &resolveTexture);
}

ShadowTarget::~ShadowTarget() {
    if (!Live(generation)) return;
    if (fbo) gl::glDeleteFramebuffers(1, &fbo);
    if (depthTexture) gl::glDeleteTextures(1, &depthTexture);
}

bool EnsureFrameTarget(FrameTarget& t, int width, int height, int samples) {
    if (width <= 0 || height <= 0) return false;
    GLint maxSamples = 0;
    gl::glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Clamped before the comparison below: asking for 8 samples where the driver offers 4 stores
    // 4, and the next request for 8 matches it instead of rebuilding every frame. A request of 1
    // becomes 0, meaning no multisampling.
    samples = samples > 1 ? std::min(samples, static_cast<int>(maxSamples)) : 0;
    if (samples < 2) samples = 0;
    if (Live(t.generation) && t.width == width && t.height == height && t.samples == samples)
        return !t.failed;
    Release(t);
    // Stamped before anything is created, because Release deletes names only when the generation
    // is current.
    t.generation = gl::Generation();
    t.width = width;
    t.height = height;
    t.samples = samples;
    ++RenderSystem::Stats().textureAllocations;

    gl::glGenTextures(1, &t.resolveTexture);
    gl::glBindTexture(GL_TEXTURE_2D, t.resolveTexture);
    gl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
    // Only level 0 exists, and GL's default minifying filter expects mipmaps, so without this the
    // texture would be incomplete when sampled.
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::glGenFramebuffers(1, &t.resolveFbo);
    gl::glBindFramebuffer(GL_FRAMEBUFFER, t.resolveFbo);
    gl::glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               t.resolveTexture, 0);
    if (!samples) {
        // No multisampling: the cameras draw straight into the resolve texture.
        gl::glGenRenderbuffers(1, &t.depth);
        gl::glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        gl::glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        gl::glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      t.depth);
    }
    bool ok = Complete("the scene's texture");
    if (ok && samples) {
        gl::glGenFramebuffers(1, &t.msFbo);
        gl::glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo);
        gl::glGenRenderbuffers(1, &t.msColor);
        gl::glBindRenderbuffer(GL_RENDERBUFFER, t.msColor);
        // Colour and depth use the same sample count and size, which a complete framebuffer needs.
        gl::glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        gl::glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      t.msColor);
        gl::glGenRenderbuffers(1, &t.msDepth);
        gl::glBindRenderbuffer(GL_RENDERBUFFER, t.msDepth);
        gl::glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width,
                                             height);
        gl::glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      t.msDepth);
        ok = Complete("the multisampled scene");
    }
    gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (!ok) {
        // Release wipes the key fields as well, so they are written back along with failed. The
        // early return then answers false until the size, sample count or context changes.
        Release(t);
        t.generation = gl::Generation();
        t.width = width;
        t.height = height;
        t.samples = samples;
        t.failed = true;
        return false;
    }
    return true;
}

void Resolve(const FrameTarget& t) {
    if (!t.msFbo) return;
    gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, t.msFbo);
    gl::glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.resolveFbo);
    // The scissor test also clips blits, so one left on by an earlier draw would resolve only part
    // of the picture.
    gl::glDisable(GL_SCISSOR_TEST);
    // Both rectangles are the same, as resolving samples does not scale. Depth is not carried
    // over.
    gl::glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    // Leaves the screen's framebuffer bound, not the one bound before the call.
    gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool EnsureShadowTarget(ShadowTarget& t, int size) {
    // Clamped before the comparison, so a request for 8192 matches a stored 4096.
    size = std::clamp(size, 64, 4096);
    if (Live(t.generation) && t.size == size) return !t.failed;
    if (Live(t.generation)) {
        if (t.fbo) gl::glDeleteFramebuffers(1, &t.fbo);
        if (t.depthTexture) gl::glDeleteTextures(1, &t.depthTexture);
    }
    t = ShadowTarget{};
    t.generation = gl::Generation();
    t.size = size;
    ++RenderSystem::Stats().textureAllocations;
    gl::glGenTextures(1, &t.depthTexture);
    gl::glBindTexture(GL_TEXTURE_2D, t.depthTexture);
    gl::glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
    // Acts on the bound texture, so it must come while depthTexture is still bound.
    SetShadowSampling();
    gl::glGenFramebuffers(1, &t.fbo);
    gl::glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    gl::glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depthTexture,
                               0);
    // Depth only: no colour buffer to draw into or read from.
    GLenum none = GL_NONE;
    // Draw and read buffers are state of the bound framebuffer, so setting them here leaves other
    // targets alone.
    gl::glDrawBuffers(1, &none);
    gl::glReadBuffer(GL_NONE);
    bool ok = Complete("the shadow map");
    gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        gl::glDeleteFramebuffers(1, &t.fbo);
        gl::glDeleteTextures(1, &t.depthTexture);
        // Zeroed so that the destructor does not delete them again; generation and size stay, so
        // the next call finds the failure.
        t.fbo = t.depthTexture = 0;
        t.failed = true;
        return false;
    }
    return true;
}

}  // namespace platform::gldev
