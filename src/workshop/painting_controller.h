#pragma once
// The workpiece's paint: a square render texture that the workpiece's material shows over
// the wood ("_PaintTex"). A stroke draws the workpiece mesh in texture space into a
// separate drawing target with the brush pass the painter made active, then copies the
// target back: everything stays on the GPU. Empty paint is (1, 1, 1, 0).
#include "platform/core/component.h"
#include "platform/render/mesh.h"
#include "platform/render/render_texture.h"

namespace platform {
class Material;
}

namespace game {

class PaintingController : public platform::Component {
public:
    platform::RenderTexturePtr mainTexture;  // the live paint
    int textureSize = 1024;                  // width and height of every paint texture
    platform::MeshPtr mesh;                  // the workpiece's mesh, taken on the first frame
    platform::RenderTexturePtr targetTexture1;  // where each stroke is drawn

    // Clears the paint to (1, 1, 1, 0).
    void ResetState();
    // A new texture (the caller's) holding a GPU copy of the current paint.
    platform::RenderTexturePtr GetCopyTexture();
    // Makes texture the live paint (taking it over, releasing the one it replaces); a
    // texture that is not allocated keeps the current paint.
    void SetTexture(platform::RenderTexturePtr texture);
    // Draws the mesh with the active material pass into the drawing target, then copies the
    // target into the paint texture. The material is not consulted.
    void RenderUVSpace(platform::Material& material);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    platform::RenderTexturePtr NewPaintTexture() const;
    // Paint textures made before the GPU came up (the scene is built before the window
    // opens) are CPU stand-ins that strokes never reach: they are made again on the GPU.
    void EnsureOnGpu();
    bool texturesOnGpu = false;
    // Headless, strokes draw nothing, so the drawing target keeps what it held after the
    // last copy back; while the paint texture it went into is still the live paint, the
    // copy (4 MB of texels at 1024²) would change nothing and is left out.
    const platform::RenderTexture* copiedInto = nullptr;
    void CopyTargetIntoPaint();
    void ShowOnMaterial();
};

}  // namespace game
