#pragma once
// The renderer, frame step 8: every enabled camera in ascending depth (clear colour or
// depth only, renderers whose node layer is in the camera's culling mask; opaque queue
// first, then transparent back to front), then the UI draw lists over everything in
// screen pixels. Without a GL backend Render() does nothing and the CPU side (meshes,
// textures, particles) still works.
#include <cstdint>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace platform {

class Camera;
class LineRenderer;
class Material;
class ParticleSystem;

// Scene-wide lighting terms of the lit shader; a scene builder sets what it wants.
// A surface facing the lights gets about ambientIntensity + the sum of light intensities:
// keep that near 1 (RenderLab: 0.62 + 0.42 + 0.1) or pastel colours wash out to white.
struct RenderSettings {
    Color ambientSky = Color::Hex(0xdfe8ff);     // hemispheric ambient from above
    Color ambientGround = Color::Hex(0xf3d9c8);  // and from below
    float ambientIntensity = 0.45f;
    Color rimColor = Color::Hex(0xffffff);
    float rimStrength = 0.18f;
    // Linear distance fog of lit surfaces, to melt a floor into its backdrop.
    bool fog = false;
    Color fogColor = Color::Hex(0xffe1d6);
    float fogStart = 15;  // world units from the camera
    float fogEnd = 40;
};

// GPU work counted for tests and benchmarks.
struct GpuStats {
    uint64_t bufferAllocations = 0;   // glBufferData with a new size (vertex + index)
    uint64_t bufferUpdates = 0;       // in-place sub-data updates
    uint64_t textureAllocations = 0;  // texture storage (re)allocated
    uint64_t textureUploads = 0;
    uint64_t texelsUploaded = 0;      // texels sent by those uploads (whole or changed region)
    uint64_t drawCalls = 0;
    uint64_t framesRendered = 0;
};

class RenderSystem final : public EngineSystem {
public:
    RenderSystem();
    ~RenderSystem() override;

    void Render() override;
    // Lighting terms belong to a scene: the next scene starts from the defaults.
    void OnSceneUnloaded() override { settings = RenderSettings{}; }

    RenderSettings settings;

    static GpuStats& Stats();
    // Renders one frame now (what step 8 does); for tools that draw outside Step.
    void RenderFrame();

private:
    void DrawCamera(Camera& camera);
    void DrawUI(Vec2 screen);
    const Material* MaterialFor(LineRenderer& line);
    const Material* MaterialFor(ParticleSystem& particles);
    struct State;
    std::unique_ptr<State> state;
};

// The lighting terms of the running engine's renderer.
inline RenderSettings& GetRenderSettings() {
    return Engine::Get().GetSystem<RenderSystem>().settings;
}

}  // namespace platform
