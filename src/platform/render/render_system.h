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
namespace gldev {
struct DrawState;
}
class Material;
class ParticleSystem;

// Scene-wide lighting and look of the frame; a scene builder sets what it wants.
// A surface facing the lights gets about ambientIntensity + the sum of light intensities;
// above toneShoulder the tone curve rolls that off towards 1 with the hue kept, so a
// brighter key is fine, but keep the sum near 1.2 or pastel colours lose their colour.
struct RenderSettings {
    Color ambientSky = Color::Hex(0xffe9f0);     // hemispheric ambient from above
    Color ambientGround = Color::Hex(0xf4d9c6);  // and from below
    float ambientIntensity = 0.45f;
    Color rimColor = Color::Hex(0xffffff);
    float rimStrength = 0.18f;
    // Linear distance fog of lit surfaces, to melt a floor into its backdrop.
    bool fog = false;
    Color fogColor = Color::Hex(0xffe1d6);
    float fogStart = 15;  // world units from the camera
    float fogEnd = 40;

    // The key light's shadow (see Light::shadows): what its colour becomes in full shadow
    // (a soft plum, never black: ambient light stays), how far from the camera shadows
    // reach (world units; a short reach keeps the map's texels small) and the blur radius
    // of their edge in shadow-map texels.
    Color shadowColor = Color::Hex(0x8d7394);
    float shadowDistance = 12;
    float shadowSoftness = 1.6f;

    // Tone and grade. Exposure scales lit colour; toneShoulder is where the gentle
    // shoulder starts (1: none, colours clip); saturation and vibrance (which lifts the
    // paler colours most) grade the whole 3D picture, gradeTint multiplies it; vignette
    // darkens the corners by at most this much. The UI is drawn after and keeps its colours.
    float exposure = 1;
    float toneShoulder = 0.8f;
    float saturation = 1.04f;
    float vibrance = 0.08f;
    Color gradeTint = Color::White();
    float vignette = 0.08f;

    // What a frame with no camera shows: a start-up screen of one colour, drawn without
    // the scene's targets and shaders, so the first frame costs no more than a clear.
    Color screenWithoutCamera = Color::Black();
};

// Device-wide quality of the renderer: kept across scene loads.
struct RenderQuality {
    int msaaSamples = 4;       // 0 or 1: none; clamped to what the driver offers
    int shadowMapSize = 1024;  // texels a side
};

// GPU work counted for tests and benchmarks.
struct GpuStats {
    uint64_t bufferAllocations = 0;   // glBufferData with a new size (vertex + index)
    uint64_t bufferUpdates = 0;       // in-place sub-data updates
    uint64_t textureAllocations = 0;  // texture storage (re)allocated
    uint64_t textureUploads = 0;
    uint64_t texelsUploaded = 0;      // texels sent by those uploads (whole or changed region)
    uint64_t drawCalls = 0;           // every pass; the next three are parts of it
    uint64_t shadowDrawCalls = 0;     // the key light's shadow map
    uint64_t uiDrawCalls = 0;         // the UI over the frame
    uint64_t shadowLookupDraws = 0;   // camera draws that take the shadow map's taps
    uint64_t triangles = 0;           // drawn by those calls, every pass
    uint64_t framesRendered = 0;
};

// Wall time of each part of the last rendered frame, in microseconds, for benchmarks that
// ask where a frame goes. Off in the game: when on, the renderer waits for the GPU
// (glFinish) after every part, so parts that would overlap are measured one by one.
struct PassTimes {
    bool enabled = false;
    double gather = 0;       // collecting renderers, skinning palettes, mesh uploads
    double shadow = 0;       // the key light's shadow map
    double opaque = 0;       // clear and the opaque queue (every camera)
    double transparent = 0;  // the transparent queue (every camera)
    double post = 0;         // resolve and the post pass
    double ui = 0;           // the UI draw lists
};

class RenderSystem final : public EngineSystem {
public:
    RenderSystem();
    ~RenderSystem() override;

    void Render() override;
    // Lighting terms belong to a scene: the next scene starts from the defaults.
    void OnSceneUnloaded() override { settings = RenderSettings{}; }

    RenderSettings settings;
    RenderQuality quality;
    // The UI's sprites share atlas pages and its batches join into as few draws as keep the
    // picture; false draws every batch as the canvases built it (for comparisons).
    bool batchUI = true;
    // Only draws that a shadow can reach this frame (a caster drawn into the map overlaps
    // them across the light, nearer to it) take the shadow map's taps; the others draw
    // without the lookup, which comes out the same. false: every receiver takes them (for
    // comparisons).
    bool maskShadowReceivers = true;

    static GpuStats& Stats();
    static PassTimes& Passes();
    // Renders one frame now (what step 8 does); for tools that draw outside Step.
    void RenderFrame();

private:
    void GatherDrawables();
    void BindScene();
    void DrawCamera(Camera& camera);
    void DrawShadowMap(Camera& camera, gldev::DrawState& state);
    bool ShadowCanReach(const Vec3& lo, const Vec3& hi) const;
    void FinishFrame(Vec2 screen);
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
