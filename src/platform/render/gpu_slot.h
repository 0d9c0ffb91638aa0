#pragma once
// The renderer's handle to the GPU mirror of a CPU-side resource (mesh buffers, a texture
// object, a compiled program). Opaque to game code. A copied resource starts without a
// mirror, so two meshes never write into one buffer.
#include <memory>

namespace platform {

class GpuSlot {
public:
    GpuSlot() = default;
    GpuSlot(const GpuSlot&) {}
    // Keeps its own mirror and copies nothing, so assigning to itself is harmless too.
    GpuSlot& operator=(const GpuSlot&) { return *this; }  // NOLINT(bugprone-unhandled-self-assignment)
    GpuSlot(GpuSlot&&) noexcept {}
    GpuSlot& operator=(GpuSlot&&) noexcept { return *this; }

    std::shared_ptr<void> data;
};

}  // namespace platform
