#pragma once
// How the UI's batches become draw calls: batches that sample the same texture join into
// one draw, in draw order, and a batch may also join an earlier draw of its texture when
// nothing drawn in between overlaps it (so the picture is the same: blending order matters
// only where triangles overlap).
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/math.h"

namespace platform::gldev {

// Window pixels, min the bottom-left corner.
struct UIBox {
    Vec2 min{0, 0};
    Vec2 max{0, 0};
};

struct UIRun {
    uint32_t texture = 0;  // what it samples (batches join only on the same one)
    UIBox bounds;          // what its triangles cover
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct UIDraw {
    uint32_t texture = 0;
    UIBox bounds;                // union of its runs
    std::vector<uint32_t> runs;  // indices into the runs given, in draw order
};

// The draws for the runs, in order. Touching bounds count as overlapping. `lookBack` bounds
// how many draws back a run looks for its texture.
void GroupUIRuns(std::span<const UIRun> runs, std::vector<UIDraw>& draws, size_t lookBack = 64);

}  // namespace platform::gldev
