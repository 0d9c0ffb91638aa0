#pragma once
// The frame's own GPU targets: the multisampled scene the cameras draw into, resolved
// into a texture for the post pass, and the key light's shadow map. Only the GL backend's
// .cpp files include this header.
#include <cstdint>

#include "platform/render/gl_api.h"

namespace platform::gldev {

struct FrameTarget {
    GLuint msFbo = 0, msColor = 0, msDepth = 0;             // multisampled scene (samples > 1)
    GLuint resolveFbo = 0, resolveTexture = 0, depth = 0;  // what the post pass reads
    int width = 0, height = 0, samples = 0;
    uint64_t generation = 0;
    bool failed = false;  // tried at this size and could not: not tried again every frame
    ~FrameTarget();
    // Where the cameras draw.
    GLuint SceneFbo() const { return msFbo ? msFbo : resolveFbo; }
};

// (Re)creates the target for this size and sample count (clamped to what the driver
// offers); false (logged once) when no usable framebuffer can be made.
bool EnsureFrameTarget(FrameTarget& target, int width, int height, int samples);
// Multisampled scene into the resolve texture (nothing to do without multisampling).
void Resolve(const FrameTarget& target);

struct ShadowTarget {
    GLuint fbo = 0, depthTexture = 0;
    int size = 0;
    uint64_t generation = 0;
    bool failed = false;
    ~ShadowTarget();
};

// A depth-only target of size x size with comparison sampling; false (logged once) when
// the driver cannot make one.
bool EnsureShadowTarget(ShadowTarget& target, int size);

}  // namespace platform::gldev
