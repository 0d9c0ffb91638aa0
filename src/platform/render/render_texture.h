#pragma once
// A texture that lives on the GPU: a colour target (RGBA8) with an optional depth buffer,
// drawn into with Graphics and read by materials like any texture. Headless, a CPU copy
// stands in so clears and copies still give texels (meshes draw nothing there).
#include <memory>

#include "platform/core/math.h"
#include "platform/render/gpu_slot.h"
#include "platform/render/texture.h"

namespace platform {

class RenderTexture {
public:
    RenderTexture(int width, int height, bool depthBuffer = false);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    std::string name;
    WrapMode wrap = WrapMode::Clamp;
    FilterMode filter = FilterMode::Bilinear;

    // Allocates the texture (cleared to transparent black); true once allocated.
    bool Create();
    // Frees the GPU memory; the texture can be created again.
    void Release();
    bool IsCreated() const { return created; }

    int Width() const { return width; }
    int Height() const { return height; }
    bool HasDepth() const { return depth; }

    // Reads every texel back to the CPU (row 0 at the bottom). Slow on the GPU path:
    // for tests and evaluation, not per frame. Empty texture when not created.
    Texture ReadPixels() const;

    // Renderer state: texture, framebuffer and depth buffer, or the headless texels.
    mutable GpuSlot gpu;
    std::vector<uint8_t> cpuPixels;

private:
    int width;
    int height;
    bool depth;
    bool created = false;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace platform
