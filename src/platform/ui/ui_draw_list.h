#pragma once
// The seam between the UI toolkit and the renderer: each active canvas builds one draw
// list per frame; the renderer draws them in order, over the 3D scene.
//  - positions are window pixels, origin bottom-left (the same space as input);
//  - colours are straight (non-premultiplied) alpha: blend src-alpha, one-minus-src-alpha;
//  - a batch with a null texture samples plain white (colour only).
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace platform::ui {

struct UIVertex {
    Vec2 pos;  // window pixels, origin bottom-left
    Vec2 uv;   // texture coordinates, (0, 0) = bottom-left texel
    Color color;
};

// A run of triangles (indexCount is a multiple of 3) that share one texture.
struct UIBatch {
    const Texture* texture = nullptr;  // null = plain white
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct UIDrawList {
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UIBatch> batches;
    int sortingOrder = 0;  // of the canvas that built it

    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
};

// The draw lists of all active canvases, lowest sortingOrder first (ties: creation order),
// rebuilt for the current frame. Pointers stay valid until the next call or until a
// canvas is destroyed. Empty when no UI exists.
std::vector<const UIDrawList*> CollectUIDrawLists();

}  // namespace platform::ui
