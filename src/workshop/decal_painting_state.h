#pragma once
// Decal painting: each new touch stamps the chosen decal once, in its own colours. Reset
// brings back the paint as it was when the state began (the colours stay).
#include "platform/core/node.h"
#include "platform/render/render_texture.h"
#include "platform/render/texture.h"
#include "workshop/play_state.h"

namespace game {

class PaintingController;
class Painter;

class DecalPaintingState : public PlayState {
public:
    DecalPaintingState(PlaySystem* system, PaintingController* target, Painter* painter);

    platform::Ref<PaintingController> target;
    platform::Ref<Painter> painter;
    platform::Ref<platform::Node> targetTransform;
    platform::RenderTexturePtr colorTexture;  // snapshot of the colour-painted texture

    void ChangeDecalTexture(platform::TexturePtr texture);

    void Enter() override;
    void Exit() override;
    void Update() override;
    void Reset() override;
};

}  // namespace game
