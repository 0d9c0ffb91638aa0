#include "platform/render/ui_batch.h"

#include <algorithm>

namespace platform::gldev {

namespace {

bool Overlap(const UIBox& a, const UIBox& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y;
}

UIBox Union(const UIBox& a, const UIBox& b) {
    return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

}  // namespace

void GroupUIRuns(std::span<const UIRun> runs, std::vector<UIDraw>& draws, size_t lookBack) {
    // Draw vectors are kept for their capacity; `used` is how many hold this frame's draws.
    size_t used = 0;
    for (uint32_t i = 0; i < runs.size(); ++i) {
        const UIRun& run = runs[i];
        if (run.indexCount == 0) continue;
        // Back from the last draw: the first of the same texture takes it, unless a draw
        // of another texture in between overlaps it (that one must stay under or over it).
        size_t into = used;
        for (size_t k = used, seen = 0; k-- > 0 && seen < lookBack; ++seen) {
            if (draws[k].texture == run.texture) {
                into = k;
                break;
            }
            if (Overlap(draws[k].bounds, run.bounds)) break;
        }
        if (into == used) {
            if (draws.size() <= used) draws.emplace_back();
            UIDraw& d = draws[used++];
            d.texture = run.texture;
            d.bounds = run.bounds;
            d.runs.clear();
            d.runs.push_back(i);
            continue;
        }
        UIDraw& d = draws[into];
        d.bounds = Union(d.bounds, run.bounds);
        d.runs.push_back(i);
    }
    draws.resize(used);
}

}  // namespace platform::gldev
