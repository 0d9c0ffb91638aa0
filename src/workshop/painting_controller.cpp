/*
 * Manages two equally sized textures: strokes go into targetTexture1 and are then copied into
 * mainTexture, which the material shows. Awake creates and clears them, and Start fetches the
 * mesh, without which strokes do nothing. Entry points that touch the paint call EnsureOnGpu
 * first, so textures made before the GPU was there are replaced on first use. Whenever mainTexture
 * becomes another object, ShowOnMaterial must run again.
 */
#include "workshop/painting_controller.h"

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/renderer.h"

namespace game {

namespace {

constexpr platform::Color kEmptyPaint{1, 1, 1, 0};

// Restores the render target that was active when it was made.
class TargetScope {
public:
    explicit TargetScope(platform::RenderTexture* target)
        : previous(platform::Graphics::ActiveRenderTarget()) {
        platform::Graphics::SetRenderTarget(target);
    }
    ~TargetScope() { platform::Graphics::SetRenderTarget(previous); }
    TargetScope(const TargetScope&) = delete;
    TargetScope& operator=(const TargetScope&) = delete;

private:
    platform::RenderTexture* previous;
};

}  // namespace

platform::RenderTexturePtr PaintingController::NewPaintTexture() const {
    auto texture = std::make_shared<platform::RenderTexture>(textureSize, textureSize, false);
    texture->name = "Paint";
    texture->wrap = platform::WrapMode::Repeat;
    texture->Create();
    return texture;
}

void PaintingController::Awake() {
    if (textureSize < 1) {
        platform::Log("PaintingController: texture size " + std::to_string(textureSize) +
                      " on " + GetNode()->name + "; using 1024");
        textureSize = 1024;
    }
    mainTexture = NewPaintTexture();
    targetTexture1 = NewPaintTexture();
    // Set before ResetState, which calls EnsureOnGpu; with the flag still false that would make
    // both textures a second time.
    texturesOnGpu = platform::Graphics::HasGPU();
    ResetState();
}

void PaintingController::EnsureOnGpu() {
    if (texturesOnGpu || !platform::Graphics::HasGPU()) return;
    // Set first because ResetState below calls back into this method, which would otherwise
    // recurse without end.
    texturesOnGpu = true;
    // Headless, nothing but clears reached the old textures: the new paint starts empty.
    if (mainTexture) mainTexture->Release();
    if (targetTexture1) targetTexture1->Release();
    mainTexture = NewPaintTexture();
    targetTexture1 = NewPaintTexture();
    ResetState();
    ShowOnMaterial();
}

void PaintingController::Start() {
    EnsureOnGpu();
    if (auto* filter = GetNode()->GetComponent<platform::MeshFilter>()) mesh = filter->sharedMesh;
    if (!mesh) platform::Log("PaintingController: no mesh on " + GetNode()->name);
    ShowOnMaterial();
}

void PaintingController::OnDestroy() {
    if (mainTexture) mainTexture->Release();
    if (targetTexture1) targetTexture1->Release();
}

void PaintingController::ShowOnMaterial() {
    auto* renderer = GetNode()->GetComponent<platform::Renderer>();
    if (!renderer) return;
    if (platform::MaterialPtr material = renderer->GetMaterial())
        material->SetTexture("_PaintTex", mainTexture);
}

void PaintingController::ResetState() {
    EnsureOnGpu();
    if (!mainTexture || !targetTexture1) return;
    {
        // The scope ends before the copy, so the previous render target is back in place when
        // targetTexture1 is read.
        TargetScope scope(targetTexture1.get());
        platform::Graphics::ClearRenderTarget(true, true, kEmptyPaint);
    }
    platform::Graphics::CopyTexture(*targetTexture1, *mainTexture);
    copiedInto = mainTexture.get();
}

void PaintingController::CopyTargetIntoPaint() {
    // Skipped only without a GPU and while the same, still allocated paint texture holds the last
    // copy.
    if (!texturesOnGpu && copiedInto == mainTexture.get() && mainTexture->IsCreated()) return;
    platform::Graphics::CopyTexture(*targetTexture1, *mainTexture);
    copiedInto = mainTexture.get();
}

platform::RenderTexturePtr PaintingController::GetCopyTexture() {
    EnsureOnGpu();
    auto copy = NewPaintTexture();
    if (mainTexture) platform::Graphics::CopyTexture(*mainTexture, *copy);
    return copy;
}

void PaintingController::SetTexture(platform::RenderTexturePtr texture) {
    if (!texture || !texture->IsCreated()) return;
    // Without this check the release below would free the very texture being kept.
    if (texture == mainTexture) return;
    if (mainTexture && mainTexture->IsCreated()) mainTexture->Release();
    mainTexture = std::move(texture);
    // The new paint did not come from targetTexture1, so the next copy must not be skipped.
    // Clearing the pointer also rules out a false match if a later texture gets the old address.
    copiedInto = nullptr;
    ShowOnMaterial();
}

void PaintingController::RenderUVSpace(platform::Material&) {
    EnsureOnGpu();
    if (!mesh || !mainTexture || !targetTexture1) return;
    {
        TargetScope scope(targetTexture1.get());
        // The identity is enough here, as the painter has already put the workpiece's view and
        // projection matrices on the material.
        platform::Graphics::DrawMeshNow(*mesh, platform::Mat4(1));
    }
    CopyTargetIntoPaint();
}

}  // namespace game
