#pragma once
// Immediate drawing outside the camera loop: render targets, clears, GPU copies and
// meshes drawn at once with a material pass (texture-space painting). Without a GL
// context these work on render textures' CPU copies and drawing meshes does nothing.
#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_texture.h"

namespace platform {

class Graphics {
public:
    // Whether a GL context draws (false headless).
    static bool HasGPU();

    // The target of clears and immediate draws; null is the screen.
    static void SetRenderTarget(RenderTexture* target);
    static RenderTexture* ActiveRenderTarget();
    // Clears the active target.
    static void ClearRenderTarget(bool clearDepth, bool clearColor, Color color);
    // GPU copy of src into dst (created on demand); same sizes copy texel for texel,
    // others are scaled with dst's filter.
    static void CopyTexture(const RenderTexture& src, RenderTexture& dst);

    // View and projection for immediate draws (identity until set): the vertex stage
    // gets _MatrixMVP = projection * view * matrix.
    static void SetViewProjection(const Mat4& view, const Mat4& projection);
    // Draws the mesh into the active target with the pass made active by Material::SetPass.
    static void DrawMeshNow(const Mesh& mesh, const Mat4& matrix);
    // The same with an explicit material pass and target (null: the active one).
    static void DrawMeshNow(const Mesh& mesh, const Mat4& matrix, Material& material, int pass,
                            RenderTexture* target);

private:
    friend class Material;
    // Material::SetPass: keeps a copy of the material's values as they are now.
    static void SetActivePass(const Material& material, int pass);
};

}  // namespace platform
