#pragma once
// Bends the stencil sticker's mesh: the part beyond `gizmo` (local z) curls up (+y) along
// an arc whose total turn is `angle` degrees, as a sticker settles onto the shoe (from a
// curl down to flat) and peels off again. The rest shape is the node's mesh when first
// bent; the node then draws its own bent copy.
// This stands in for the modelling kit's bend deformer until that lands; the painting
// step only sets `angle`.
#include "platform/core/component.h"
#include "platform/render/mesh.h"

namespace game {

class StickerBend : public platform::Component {
public:
    float angle = 0;  // degrees
    float gizmo = 0;  // local z where the bend starts

    void LateUpdate() override;
    // Re-bends now (tests; LateUpdate does it when the angle changed).
    void Apply();

private:
    platform::MeshPtr rest;
    platform::MeshPtr bent;
    float applied = 0;
    bool hasApplied = false;
};

}  // namespace game
